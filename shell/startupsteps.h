// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <iterator>

// A text for the translations, as QT_TRANSLATE_NOOP marks one (lupdate is
// told to read it so), in a header that needs nothing of Qt: the bench and the
// end-to-end harness read the steps' names too.
#define TORGOVANT_TRANSLATE_NOOP(context, text) text

// The start-up's steps, in the order main() takes them. Each is traced at
// its end (startuptrace.h); a start stuck after one of them says what it was
// doing then (startupwatchdog.h).
enum class StartUpStep
{
    Main,
    CommandLine,
    Platform,
    Application,
    Fonts,
    Translator,
    RecordsPlace,
    Menu,
    Painted,
};

struct StartUpStepText
{
    StartUpStep step;
    // Its name in the trace: "torgovant-trace NAME NANOSECONDS".
    const char* traced;
    // What the start does once the step is over, in the game's source
    // language, for the line of a start stuck there; none after the last.
    const char* doingNext;
};

inline constexpr StartUpStepText kStartUpSteps[] = {
    {StartUpStep::Main, "main", TORGOVANT_TRANSLATE_NOOP("StartUp", "отвечая на командную строку")},
    {StartUpStep::CommandLine, "command line",
     TORGOVANT_TRANSLATE_NOOP("StartUp", "выбирая оконную систему")},
    {StartUpStep::Platform, "platform",
     TORGOVANT_TRANSLATE_NOOP("StartUp", "подключаясь к оконной системе")},
    {StartUpStep::Application, "application",
     TORGOVANT_TRANSLATE_NOOP("StartUp", "загружая шрифты")},
    {StartUpStep::Fonts, "fonts", TORGOVANT_TRANSLATE_NOOP("StartUp", "загружая перевод")},
    {StartUpStep::Translator, "translator",
     TORGOVANT_TRANSLATE_NOOP("StartUp", "находя место рекорда")},
    {StartUpStep::RecordsPlace, "record's place",
     TORGOVANT_TRANSLATE_NOOP("StartUp",
                              "показывая меню оконной системе и шине специальных возможностей")},
    {StartUpStep::Menu, "menu",
     TORGOVANT_TRANSLATE_NOOP("StartUp", "ожидая, пока оконная система нарисует меню")},
    {StartUpStep::Painted, "painted", nullptr},
};
inline constexpr std::size_t kStartUpStepCount = std::size(kStartUpSteps);

constexpr const StartUpStepText& startUpStepText(StartUpStep step)
{
    return kStartUpSteps[std::size_t(step)];
}

// The table is in the enumeration's order, one row a step.
static_assert([] {
    for (std::size_t i = 0; i < kStartUpStepCount; ++i) {
        if (std::size_t(kStartUpSteps[i].step) != i)
            return false;
    }
    return std::size_t(StartUpStep::Painted) + 1 == kStartUpStepCount;
}());
