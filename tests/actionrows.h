// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The game window's three trades, each a table of cases: the figures before,
// the figures the action leaves at once, and the phrase a screen reader is
// told once the repayment has run ("": nothing is spoken). tst_gamewindow
// plays each case with the mouse and checks the figures; tst_accessibility
// plays it from the keyboard and checks the phrase.

struct CreditCase
{
    const char* name;
    // Figures are text, and a leading blank is part of the string: an untouched zero is "0", while
    // a count that has run down to zero is " 0".
    const char* debt;
    const char* shares;
    const char* money;
    const char* debtAfter;
    // Taken before any repayment: from 5000 with no debt, the credit leaves 25000 here, and the
    // phrase then reports 5000 once 20000 has gone back.
    const char* moneyAfter;
    // True only where held shares block the credit. With a debt of 60000 and 2 shares it stays
    // false, since the cap is tested first.
    bool refused; // "Продайте акции"
    const char* spoken;
};

// Rows fill the fields by position and every field is a string, so a swapped or inserted field
// still compiles and shifts the figures unnoticed.
struct PurchaseCase
{
    const char* name;
    const char* price;
    const char* money;
    const char* moneyAfter;
    // No starting count is given: a purchase leaves " 1" and a failed one "0", so each case begins
    // with no shares.
    const char* sharesAfter;
    const char* spoken;
};

struct SaleCase
{
    const char* name;
    const char* price;
    const char* shares;
    const char* sold;
    const char* money;
    // There is no matching figure for afterwards; a repaid debt shows only in the phrase.
    const char* debt;
    const char* sharesAfter;
    const char* soldAfter;
    // Price added to money, with the debt not yet taken off: 19900 + 250 gives 20150, and repaying
    // 20000 leaves the 150 that is spoken.
    const char* moneyAfter;
    const char* spoken;
};

// clang-format off
inline constexpr CreditCase kCreditCases[] = {
    {"first credit",                "0",      "0",  "0",     " 20000", " 20000", false, "Взят кредит 20000. Деньги 20000, долг 20000"},
    {"third credit",                " 40000", " 0", " 5",    " 60000", " 20005", false, "Взят кредит 20000. Деньги 20005, долг 60000"},
    {"at the cap",                  " 60000", " 0", " 5",    " 60000", " 5",     false, ""},
    {"cap tested before shares",    " 60000", " 2", " 5",    " 60000", " 5",     false, ""},
    {"shares held",                 " 20000", " 1", " 5",    " 20000", " 5",     true,  ""},
    {"credit repaid at once",       "0",      "0",  " 5000", " 20000", " 25000", false, "Взят кредит 20000. Долг погашен. Деньги 5000"},
    {"credit at the cap",           " 60000", "0",  " 10",   " 60000", " 10",    false, ""},
    {"credit while holding shares", "0",      " 1", " 10",   "0",      " 10",    true,  ""},
};

// The edges sit one apart: 20000 buys at a price of 20000 but not at 20001, and a price of 0 buys
// nothing whatever the money.
inline constexpr PurchaseCase kPurchaseCases[] = {
    {"price equals money",    " 20000",  " 20000",   " 0",      " 1", "Куплен пакет за 20000. Деньги 0, акций 1"},
    {"cheaper",               " 150",    " 1000",    " 850",    " 1", "Куплен пакет за 150. Деньги 850, акций 1"},
    {"too dear",              " 20001",  " 20000",   " 20000",  "0",  ""},
    {"price 0 never buys",    " 0",      " 500",     " 500",    "0",  ""},
    {"design price",          "1000000", " 999999",  " 999999", "0",  ""},
    {"design price, enough",  "1000000", " 1000000", " 0",      " 1", "Куплен пакет за 1000000. Деньги 0, акций 1"},
    {"purchase",              " 100",    " 5000",    " 4900",   " 1", "Куплен пакет за 100. Деньги 4900, акций 1"},
    {"purchase out of reach", " 100",    " 99",      " 99",     "0",  ""},
};

// A sale needs both a share and a price above 0; otherwise all figures stay and nothing is spoken.
// The sold count runs on past ten, from 10 to 11.
inline constexpr SaleCase kSaleCases[] = {
    {"ninth to tenth",            " 300", " 2", " 9",  " 0",     "0",      " 1", " 10", " 300",   "Продан пакет за 300. Деньги 300, акций 1, продано 10"},
    {"past ten",                  " 7",   " 1", " 10", " 5",     "0",      " 0", " 11", " 12",    "Продан пакет за 7. Деньги 12, акций 0, продано 11"},
    {"no shares",                 " 300", "0",  "0",   " 5",     "0",      "0",  "0",   " 5",     ""},
    {"price 0",                   " 0",   " 3", "0",   " 5",     "0",      " 3", "0",   " 5",     ""},
    {"design price 0",            "0",    " 3", "0",   " 5",     "0",      " 3", "0",   " 5",     ""},
    {"sale",                      " 250", " 2", "0",   " 5000",  " 20000", " 1", " 1",  " 5250",  "Продан пакет за 250. Деньги 5250, акций 1, продано 1"},
    {"sale that repays the debt", " 250", " 1", "0",   " 19900", " 20000", " 0", " 1",  " 20150", "Продан пакет за 250. Долг погашен. Деньги 150, долг 0, акций 0, продано 1"},
    {"sale with nothing to sell", " 250", "0",  "0",   " 5000",  "0",      "0",  "0",   " 5000",  ""},
};
// clang-format on
