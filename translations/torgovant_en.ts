<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ru">
<context>
    <name>CommandLine</name>
    <message>
        <source>вывод закрыт</source>
        <translation>the output is closed</translation>
    </message>
    <message>
        <source>Продайте 10 пакетов акций за 165 секунд</source>
        <translation>Sell 10 blocks of shares in 165 seconds</translation>
    </message>
    <message>
        <source>ответ не выведен</source>
        <translation>the answer could not be written</translation>
    </message>
    <message>
        <source>неизвестный параметр «%1»; см. torgovant --help</source>
        <translation>unknown option &apos;%1&apos;; see torgovant --help</translation>
    </message>
    <message>
        <source>лишний аргумент «%1»; см. torgovant --help</source>
        <translation>unexpected argument &apos;%1&apos;; see torgovant --help</translation>
    </message>
    <message>
        <source>у параметра «%1» нет значения; см. torgovant --help</source>
        <translation>option &apos;%1&apos; needs a value; see torgovant --help</translation>
    </message>
</context>
<context>
    <name>GameWindow</name>
    <message>
        <source>Вы выиграли!</source>
        <translation>You won!</translation>
    </message>
    <message>
        <source>Вы проиграли!</source>
        <translation>You lost!</translation>
    </message>
    <message>
        <source>Знак доллара</source>
        <translation>Dollar sign</translation>
    </message>
    <message>
        <source>Взять кредит</source>
        <translation>Take out a loan</translation>
    </message>
    <message>
        <source>Купить пакет акций</source>
        <translation>Buy a block of shares</translation>
    </message>
    <message>
        <source>Продать пакет акций</source>
        <translation>Sell a block of shares</translation>
    </message>
    <message>
        <source>Вложить деньги в производство</source>
        <translation>Invest money in production</translation>
    </message>
    <message>
        <source>Сумма одного кредита</source>
        <translation>Amount of one loan</translation>
    </message>
    <message>
        <source>Цена покупки пакета акций</source>
        <translation>Buying price of a block of shares</translation>
    </message>
    <message>
        <source>Цена продажи пакета акций</source>
        <translation>Selling price of a block of shares</translation>
    </message>
    <message>
        <source>Деньги</source>
        <translation>Money</translation>
    </message>
    <message>
        <source>Долг</source>
        <translation>Debt</translation>
    </message>
    <message>
        <source>Акции</source>
        <translation>Shares</translation>
    </message>
    <message>
        <source>Пакетов акций на руках</source>
        <translation>Blocks of shares held</translation>
    </message>
    <message>
        <source>Продано</source>
        <translation>Sold</translation>
    </message>
    <message>
        <source>Продано пакетов акций</source>
        <translation>Blocks of shares sold</translation>
    </message>
    <message>
        <source>Осталось секунд</source>
        <translation>Seconds left</translation>
    </message>
    <message>
        <source>Сумма для вложения в производство</source>
        <translation>Amount to invest in production</translation>
    </message>
    <message>
        <source>Продайте акции</source>
        <translation>Sell your shares first</translation>
    </message>
    <message>
        <source>Вы прогорели на производстве!</source>
        <translation>You lost your investment in production!</translation>
    </message>
    <message>
        <source>Вы получили %1 за производство!</source>
        <extracomment>%1 is the gain as the money field writes it, with a leading blank in the place of its sign: &quot;%1&quot; after a word needs no blank of its own.</extracomment>
        <translation>You earned%1 from production!</translation>
    </message>
    <message>
        <source>Вы набрали рекордное колличество денег!</source>
        <translation>You have set a new record!</translation>
    </message>
    <message>
        <source>Введите имя</source>
        <translation>Enter your name</translation>
    </message>
    <message>
        <source>Рекорд не сохранён: пока вы вводили имя, был записан рекорд выше</source>
        <translation>Record not saved: a higher record was stored while you were typing your name</translation>
    </message>
    <message>
        <source>Рекорд не сохранён: файл рекорда занят другой копией игры</source>
        <translation>Record not saved: another copy of the game is using the record file</translation>
    </message>
    <message>
        <source>Рекорд не сохранён: %1</source>
        <translation>Record not saved: %1</translation>
    </message>
    <message>
        <source>Клавиша %1 называет состояние игры</source>
        <translation>Press %1 to hear the game&apos;s state</translation>
    </message>
    <message>
        <source>Деньги %1</source>
        <translation>Money %1</translation>
    </message>
    <message>
        <source>долг %1</source>
        <translation>debt %1</translation>
    </message>
    <message>
        <source>акций %1</source>
        <translation>shares %1</translation>
    </message>
    <message>
        <source>продано %1</source>
        <translation>sold %1</translation>
    </message>
    <message>
        <source>Долг погашен.</source>
        <translation>Debt repaid.</translation>
    </message>
    <message>
        <source>Деньги %1, долг %2, акций %3, продано %4, цена покупки %5, цена продажи %6, осталось секунд %7</source>
        <translation>Money %1, debt %2, shares %3, sold %4, buying price %5, selling price %6, %7 seconds left</translation>
    </message>
    <message>
        <source>Куплен пакет за %1</source>
        <translation>Bought a block of shares for %1</translation>
    </message>
    <message>
        <source>Продан пакет за %1</source>
        <translation>Sold a block of shares for %1</translation>
    </message>
    <message>
        <source>Взят кредит %1</source>
        <translation>Took out a loan of %1</translation>
    </message>
    <message>
        <source>%1, игра</source>
        <extracomment>The game window to a screen reader: %1 is its title, Torgovant.</extracomment>
        <translation>%1, game</translation>
    </message>
    <message>
        <source>Рекорд сохранён в %1, а не в папке игры: %2</source>
        <translation>Record saved in %1, not in the game folder: %2</translation>
    </message>
</context>
<context>
    <name>HelpWindow</name>
    <message>
        <source>Задача игры - за выделенное время купить и одновременно продать 10 пакетов акций. Для начала возьмите деньги в кредит и определённую сумму вложите в производство. Еслы вам повезёт, вы получите сумму в несколько раз больше. На эти деньги купите пакет акций, по возможности, самый дешёвый, а потом продайте, по возможности, подороже. И так повторяйте до тех пор, пока не продадите 10 акций.</source>
        <translation>The aim of the game is to buy and sell 10 blocks of shares in the time allowed. To start, take out a loan and invest some of the money in production. If you are lucky, you will get several times as much back. With that money buy a block of shares as cheaply as you can, then sell it for as much as you can. Repeat this until you have sold 10 blocks.</translation>
    </message>
    <message>
        <source>Разработка: команда Torgovant</source>
        <translation>Made by the Torgovant team</translation>
    </message>
    <message>
        <source>Помощь</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>Знак доллара</source>
        <translation>Dollar sign</translation>
    </message>
</context>
<context>
    <name>MenuWindow</name>
    <message>
        <source>Начать игру</source>
        <translation>Start game</translation>
    </message>
    <message>
        <source>Помощь</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>Рекордсмен</source>
        <translation>Record holder</translation>
    </message>
    <message>
        <source>Выход</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>%1, главное меню</source>
        <extracomment>The menu to a screen reader: %1 is its title, Torgovant.</extracomment>
        <translation>%1, main menu</translation>
    </message>
</context>
<context>
    <name>RecordFile</name>
    <message>
        <source>файл рекорда не является обычным файлом</source>
        <translation>the record file is not a regular file</translation>
    </message>
    <message>
        <source>файл рекорда доступен только для чтения</source>
        <translation>the record file is read-only</translation>
    </message>
    <message>
        <source>ошибка записи файла рекорда</source>
        <translation>the record file could not be written</translation>
    </message>
    <message>
        <source>папка данных игрока не найдена</source>
        <translation>the player&apos;s data folder was not found</translation>
    </message>
    <message>
        <source>папка игры не найдена</source>
        <translation>the game&apos;s folder was not found</translation>
    </message>
    <message>
        <source>папка данных игрока недоступна</source>
        <translation>the player&apos;s data folder cannot be reached</translation>
    </message>
    <message>
        <source>папка игры недоступна</source>
        <translation>the game&apos;s folder cannot be reached</translation>
    </message>
    <message>
        <source>нет прав на запись в папку данных игрока</source>
        <translation>no permission to write to the player&apos;s data folder</translation>
    </message>
    <message>
        <source>нет прав на запись в папку игры</source>
        <translation>no permission to write to the game&apos;s folder</translation>
    </message>
    <message>
        <source>нет прав на чтение файла рекорда</source>
        <translation>no permission to read the record file</translation>
    </message>
    <message>
        <source>файл рекорда занят другой программой</source>
        <translation>the record file is held by another program</translation>
    </message>
    <message>
        <source>не удалось заблокировать файл рекорда</source>
        <translation>the record file could not be locked</translation>
    </message>
    <message>
        <source>на пути к файлу рекорда стоит ссылка другого пользователя</source>
        <translation>a link made by another user stands on the way to the record file</translation>
    </message>
</context>
<context>
    <name>RecordWindow</name>
    <message>
        <source>Нет лидера</source>
        <translation>No record yet</translation>
    </message>
    <message>
        <source>Рекордсмен</source>
        <translation>Record holder</translation>
    </message>
    <message>
        <source>Имя рекордсмена</source>
        <translation>Record holder&apos;s name</translation>
    </message>
    <message>
        <source>Рекордная сумма денег</source>
        <translation>Record amount of money</translation>
    </message>
    <message>
        <source>%1. %2: %3</source>
        <extracomment>The record window to a screen reader: its title, the holder&apos;s name, the record money.</extracomment>
        <translation>%1. %2: %3</translation>
    </message>
</context>
<context>
    <name>StartUp</name>
    <message>
        <source>нет меню: запуск стоял %1 с, %2</source>
        <translation>no menu: the start was stuck for %1 s %2</translation>
    </message>
    <message>
        <source>отвечая на командную строку</source>
        <translation>answering the command line</translation>
    </message>
    <message>
        <source>выбирая оконную систему</source>
        <translation>choosing the window system</translation>
    </message>
    <message>
        <source>подключаясь к оконной системе</source>
        <translation>connecting to the window system</translation>
    </message>
    <message>
        <source>загружая шрифты</source>
        <translation>loading the fonts</translation>
    </message>
    <message>
        <source>загружая перевод</source>
        <translation>loading the translation</translation>
    </message>
    <message>
        <source>находя место рекорда</source>
        <translation>finding the record</translation>
    </message>
    <message>
        <source>показывая меню оконной системе и шине специальных возможностей</source>
        <translation>showing the menu to the window system and the accessibility bus</translation>
    </message>
    <message>
        <source>ожидая, пока оконная система нарисует меню</source>
        <translation>waiting for the window system to draw the menu</translation>
    </message>
</context>
<context>
    <name>SystemError</name>
    <message>
        <source>нет места на диске</source>
        <translation>no space left on the disk</translation>
    </message>
    <message>
        <source>файл превысил допустимый размер</source>
        <translation>the file exceeded the size limit</translation>
    </message>
    <message>
        <source>ошибка ввода-вывода</source>
        <translation>read/write error</translation>
    </message>
    <message>
        <source>диск доступен только для чтения</source>
        <translation>the disk is read-only</translation>
    </message>
</context>
<context>
    <name>WindowSystem</name>
    <message>
        <source>нет дисплея, на котором показать игру: не заданы ни DISPLAY, ни WAYLAND_DISPLAY</source>
        <translation>no display to show the game on: neither DISPLAY nor WAYLAND_DISPLAY is set</translation>
    </message>
    <message>
        <source>нет дисплея X, на котором показать игру: DISPLAY не задан</source>
        <translation>no X display to show the game on: DISPLAY is unset</translation>
    </message>
    <message>
        <source>дисплей X %1 (%2) не ответил за %3 с</source>
        <translation>the X display %1 (%2) did not answer within %3 s</translation>
    </message>
    <message>
        <source>не удаётся подключиться к дисплею X %1 (%2)</source>
        <translation>cannot reach the X display %1 (%2)</translation>
    </message>
    <message>
        <source>не удаётся подключиться к дисплею Wayland %1 (WAYLAND_DISPLAY)</source>
        <translation>cannot reach the Wayland display %1 (WAYLAND_DISPLAY)</translation>
    </message>
    <message>
        <source>не удаётся подключиться к дисплею Wayland &quot;wayland-0&quot; (по умолчанию: WAYLAND_DISPLAY не задан)</source>
        <translation>cannot reach the Wayland display &quot;wayland-0&quot; (the default: WAYLAND_DISPLAY is unset)</translation>
    </message>
    <message>
        <source>нет платформы для показа игры в %1</source>
        <translation>no platform to show the game on in %1</translation>
    </message>
    <message>
        <source>, а также </source>
        <translation>, and </translation>
    </message>
    <message>
        <source>нет пригодного дисплея: %1</source>
        <translation>no usable display: %1</translation>
    </message>
</context>
</TS>
