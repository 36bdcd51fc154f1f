/*
 * Drives a calculator engine through key presses and checks its display, its history lines, its
 * error state and the exact decimal value it keeps behind the display. Most checks pass through
 * Press(), which turns a line of key names into engine calls and gathers the history line after
 * each key; the parameterized suites compare that list and the final display with a table row.
 * Other tests hold one engine over several Press() calls, since pending operator, repeat, memory
 * and error carry over from call to call. Direct SetValue() calls load operands that typing cannot
 * reach, such as the ends of the range. The remaining tests check number parsing, operator
 * application and step formatting without key presses.
 */
#include "decimaltext.h"
#include "ucalcengine.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Compared with Display() as whole strings, so a change of wording, accents or source encoding on
// either side makes the error cases fail.
const std::string DivByZero = "Error: división entre 0";
// Shown for the square root of a negative number, as in "4 neg sqrt"; division by zero has its own
// text.
const std::string Invalid = "Error: función no válida";

// Drives the engine with a line of keys separated by blanks: a run of digits
// is typed digit by digit, "00" and "000" are the zero keys, the rest name
// one operation each, v=<number> loads a number. Returns every history line the keys produced.
std::vector<std::string> Press(TCalcEngine& e, const std::string& keys) {
    // Lines stay in the order the keys produced them, which lets a test compare the complete list
    // and so also notice an extra line.
    std::vector<std::string> lines;
    std::istringstream in(keys);
    std::string k;
    // Extraction skips runs of blanks, so the spacing in a key line has no meaning and an empty
    // line presses nothing and returns an empty list.
    while (in >> k) {
        if (k == "00" || k == "000") {
            for (char c : k)
                e.InputDigit(c - '0');
        } else if (k.find_first_not_of("0123456789") == std::string::npos) {
            // The branch is entered only when the key consists of digits, so c - '0' stays within
            // 0 to 9. "37" becomes InputDigit(3) and then InputDigit(7).
            for (char c : k)
                e.InputDigit(c - '0');
        } else if (k == ".") {
            // The "." key stands for the decimal key whatever separator the engine was built with;
            // the engine puts its own separator in the display.
            e.InputDecimal();
        } else if (k.rfind("v=", 0) == 0) {
            // A value loaded as by paste.
            TDecimal x;
            // The number is read with "." even when the engine shows another separator. A failure
            // here is not fatal: the test is marked as failed and the remaining keys are still
            // pressed.
            if (!ParseNumber(k.substr(2), ".", x))
                ADD_FAILURE() << "unreadable value " << k;
            e.SetValue(x);
        } else if (k == "+") {
            e.SetOperator(opAdd);
        } else if (k == "-") {
            e.SetOperator(opSubtract);
        } else if (k == "*") {
            e.SetOperator(opMultiply);
        } else if (k == "/") {
            e.SetOperator(opDivide);
        } else if (k == "=") {
            // "=" can complete a step even with no operator pending, by repeating the last one, so
            // two "=" in a row may give two lines.
            e.Equals();
        } else if (k == "%") {
            e.Percent();
        } else if (k == "sqrt") {
            e.SquareRoot();
        } else if (k == "sqr") {
            e.Square();
        } else if (k == "inv") {
            e.Reciprocal();
        } else if (k == "neg") {
            e.ToggleSign();
        } else if (k == "CE") {
            e.ClearEntry();
        } else if (k == "C") {
            e.Clear();
        } else if (k == "AC") {
            e.ClearAll();
        } else if (k == "BS") {
            e.Backspace();
        } else if (k == "MC") {
            e.MemoryClear();
        } else if (k == "MR") {
            e.MemoryRecall();
        } else if (k == "MS") {
            e.MemoryStore();
        } else if (k == "M+") {
            e.MemoryAdd();
        } else if (k == "M-") {
            e.MemorySubtract();
        } else {
            // A misspelt key must fail the test; skipped silently, it would leave a shorter
            // sequence that might still match the expected display.
            ADD_FAILURE() << "unknown key " << k;
        }
        // The line has to be read after each key, because the next operation empties it. In "2 + 3
        // = =" the first "=" leaves "2 + 3 = 5" and the second "5 + 3 = 8"; reading only at the
        // end would lose the first.
        if (!e.HistoryLine().empty())
            lines.push_back(e.HistoryLine());
    }
    return lines;
}

// One table row: the keys to press, the display after the last of them, and the full list of
// history lines on the way. An empty list is itself a claim that no key wrote a line.
struct SequenceCase {
    const char* keys;
    std::string display;
    std::vector<std::string> history;
};

// GoogleTest finds this function by argument-dependent lookup, so it must stay in the namespace of
// SequenceCase. It makes a failing parameter print as its key sequence, not as raw bytes.
void PrintTo(const SequenceCase& c, std::ostream* os) {
    *os << '"' << c.keys << '"';
}

// Carries no state of its own; the suites below share its single test body and differ only in
// their rows. Their prefixes must stay distinct, since they become part of the test names.
class EngineSequence : public testing::TestWithParam<SequenceCase> {};

// A new engine is made for each row, so memory, repeat or an error cannot leak from one row into
// the next, and rows may be reordered or removed freely.
TEST_P(EngineSequence, ShowsResultAndHistory) {
    const SequenceCase& c = GetParam();
    TCalcEngine e;
    // Has to run before Display() is read, since the expected display is the one after the last
    // key.
    const auto lines = Press(e, c.keys);
    EXPECT_EQ(e.Display(), c.display);
    EXPECT_EQ(lines, c.history);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Entry, EngineSequence, testing::Values(
    SequenceCase{"", "0", {}},
    SequenceCase{"0 0", "0", {}},
    SequenceCase{"0 5", "5", {}},
    SequenceCase{"00", "0", {}},
    SequenceCase{"5 000", "5000", {}},
    // An entry holds 15 digits; the sign and the separator do not count,
    // leading zeros do.
    SequenceCase{"999999999999999", "999999999999999", {}},
    SequenceCase{"9999999999999999", "999999999999999", {}},
    SequenceCase{"1 neg 234567890123456789", "-123456789012345", {}},
    SequenceCase{"0 . 123456789012345", "0.12345678901234", {}},
    SequenceCase{"0 . 000000000000001", "0.00000000000000", {}},
    SequenceCase{"123456789012345 . 6", "123456789012345.", {}},
    SequenceCase{"12345678901234 . 56", "12345678901234.5", {}},
    SequenceCase{"1234567890123456 . 7", "123456789012345.", {}},
    SequenceCase{"1234567890123 000", "123456789012300", {}},
    SequenceCase{"1234567890123456 =", "123456789012345", {}},
    SequenceCase{". .", "0.", {}},
    SequenceCase{"1 . 5 . 2", "1.52", {}},
    SequenceCase{"12 BS", "1", {}},
    SequenceCase{"12 BS BS", "0", {}},
    SequenceCase{"1 . BS 2", "12", {}},
    SequenceCase{"5 neg BS", "0", {}},
    SequenceCase{"2 + 3 = BS", "5", {"2 + 3 = 5"}},
    SequenceCase{"neg", "0", {}},
    SequenceCase{"5 neg", "-5", {}},
    SequenceCase{"5 neg neg", "5", {}},
    SequenceCase{"5 neg 3", "-53", {}},
    SequenceCase{". neg 5", "-0.5", {}},
    SequenceCase{". neg BS 5", "-5", {}}
));

// Operators work strictly from left to right: "2 + 3 * 4 =" computes 5 when "*" is pressed, then 5
// * 4 = 20. Percent depends on the pending operator: after "200 +" or "200 -", 10 % is a tenth of
// 200, so 20; after "*" or "/", or with nothing pending, it is just a hundredth, so 0.1. A result
// cannot be shortened with BS, and a digit or separator after it starts a new number.
INSTANTIATE_TEST_SUITE_P(Arithmetic, EngineSequence, testing::Values(
    SequenceCase{"2 + 3 =", "5", {"2 + 3 = 5"}},
    SequenceCase{"2 + 3 * 4 =", "20", {"5 * 4 = 20"}},
    SequenceCase{"2 + * 3 =", "6", {"2 * 3 = 6"}},
    SequenceCase{"5 + =", "10", {"5 + 5 = 10"}},
    SequenceCase{"2 + 3 = = =", "11", {"2 + 3 = 5", "5 + 3 = 8", "8 + 3 = 11"}},
    // A repeated "=" takes the number shown: the result, or what was
    // typed, loaded, negated or computed since.
    SequenceCase{"2 + 3 = 7 =", "10", {"2 + 3 = 5", "7 + 3 = 10"}},
    SequenceCase{"2 + 3 = 4 =", "7", {"2 + 3 = 5", "4 + 3 = 7"}},
    SequenceCase{"100 - 37 . 85 = 50 =", "12.15", {"100 - 37.85 = 62.15", "50 - 37.85 = 12.15"}},
    SequenceCase{"5 + 3 = neg =", "-5", {"5 + 3 = 8", "-8 + 3 = -5"}},
    SequenceCase{"2 + 3 = CE =", "3", {"2 + 3 = 5", "0 + 3 = 3"}},
    SequenceCase{"2 + 3 = v=10 =", "13", {"2 + 3 = 5", "10 + 3 = 13"}},
    SequenceCase{"2 + 3 = sqr =", "28", {"2 + 3 = 5", "sqr(5) = 25", "25 + 3 = 28"}},
    SequenceCase{"7 MS C 2 * 3 = MR =", "21", {"2 * 3 = 6", "7 * 3 = 21"}},
    SequenceCase{"2 + 3 = 7 + 1 =", "8", {"2 + 3 = 5", "7 + 1 = 8"}},
    // "=" with nothing to compute ends the entry and shows the result form.
    SequenceCase{"50 = 7", "7", {}},
    SequenceCase{"12 . =", "12", {}},
    SequenceCase{"0 . 50 =", "0.5", {}},
    SequenceCase{". neg =", "0", {}},
    SequenceCase{"12 . MS =", "12", {}},
    SequenceCase{"12 = BS", "12", {}},
    SequenceCase{"12 = . 5", "0.5", {}},
    SequenceCase{"10 - 4 = =", "2", {"10 - 4 = 6", "6 - 4 = 2"}},
    SequenceCase{"1 / 3 =", "0.333333333333333", {"1 / 3 = 0.333333333333333"}},
    SequenceCase{"0 . 1 + 0 . 2 =", "0.3", {"0.1 + 0.2 = 0.3"}},
    SequenceCase{"7 =", "7", {}},
    SequenceCase{"5 neg * 2 =", "-10", {"-5 * 2 = -10"}},
    SequenceCase{"200 + 10 %", "20", {"10 % = 20"}},
    SequenceCase{"200 + 10 % =", "220", {"10 % = 20", "200 + 20 = 220"}},
    SequenceCase{"200 - 10 % =", "180", {"10 % = 20", "200 - 20 = 180"}},
    SequenceCase{"200 * 10 %", "0.1", {"10 % = 0.1"}},
    SequenceCase{"200 / 10 %", "0.1", {"10 % = 0.1"}},
    SequenceCase{"50 %", "0.5", {"50 % = 0.5"}},
    SequenceCase{"9 sqrt", "3", {"raíz(9) = 3"}},
    SequenceCase{"0 sqrt", "0", {"raíz(0) = 0"}},
    SequenceCase{"5 + 9 sqrt =", "8", {"raíz(9) = 3", "5 + 3 = 8"}},
    SequenceCase{"12 sqr", "144", {"sqr(12) = 144"}},
    SequenceCase{"4 inv", "0.25", {"1/(4) = 0.25"}},
    SequenceCase{"2 + 3 = sqr", "25", {"2 + 3 = 5", "sqr(5) = 25"}}
));

// Squares of 1E8 overflow; the overflowed value is shown as "Error" without an
// error state and reads as 0 afterwards.
INSTANTIATE_TEST_SUITE_P(Overflow, EngineSequence, testing::Values(
    SequenceCase{"100000000 sqr sqr sqr sqr sqr sqr", "Error",
                 {"sqr(100000000) = 1E16", "sqr(1E16) = 1E32", "sqr(1E32) = 1E64",
                  "sqr(1E64) = 1E128", "sqr(1E128) = 1E256", "sqr(1E256) = Error"}},
    SequenceCase{"100000000 sqr sqr sqr sqr sqr sqr + 2 =", "2",
                 {"sqr(100000000) = 1E16", "sqr(1E16) = 1E32", "sqr(1E32) = 1E64",
                  "sqr(1E64) = 1E128", "sqr(1E128) = 1E256", "sqr(1E256) = Error",
                  "0 + 2 = 2"}},
    SequenceCase{"100000000 sqr sqr sqr sqr sqr neg sqr", "Error",
                 {"sqr(100000000) = 1E16", "sqr(1E16) = 1E32", "sqr(1E32) = 1E64",
                  "sqr(1E64) = 1E128", "sqr(1E128) = 1E256", "sqr(-1E256) = Error"}},
    SequenceCase{"100000000 sqr sqr sqr sqr sqr neg sqr neg", "Error",
                 {"sqr(100000000) = 1E16", "sqr(1E16) = 1E32", "sqr(1E32) = 1E64",
                  "sqr(1E64) = 1E128", "sqr(1E128) = 1E256", "sqr(-1E256) = Error"}}
));

// A failed step writes no history line and leaves no repeat: after "8 / 2 = 5 / 0 = CE", "=" finds
// nothing to compute and shows 0. In the error state "=", "%", "neg" and the functions do nothing,
// a digit or separator starts a new number, CE and BS go to 0, and an operator goes on with 0 as
// its left side. The divisor counts by value, so "0 . neg 0", typed as a negative zero with a
// decimal, fails like a plain 0.
INSTANTIATE_TEST_SUITE_P(Errors, EngineSequence, testing::Values(
    SequenceCase{"5 / 0 =", DivByZero, {}},
    SequenceCase{"5 / 0 + 3", "3", {}},
    SequenceCase{"5 / 0 +", DivByZero, {}},
    SequenceCase{"5 / 0 . neg 0 *", DivByZero, {}},
    SequenceCase{"0 inv", DivByZero, {}},
    SequenceCase{"4 neg sqrt", Invalid, {}},
    SequenceCase{"5 / 0 = 7", "7", {}},
    SequenceCase{"5 / 0 = .", "0.", {}},
    SequenceCase{"5 / 0 = = % sqrt sqr inv neg", DivByZero, {}},
    SequenceCase{"5 / 0 = CE", "0", {}},
    SequenceCase{"5 / 0 = BS", "0", {}},
    SequenceCase{"5 / 0 = + 3 =", "3", {"0 + 3 = 3"}},
    SequenceCase{"2 + 3 = 5 / 0 = =", DivByZero, {"2 + 3 = 5"}},
    SequenceCase{"8 / 2 = 5 / 0 = CE =", "0", {"8 / 2 = 4"}}
));

// MR without a stored number leaves the entry alone, so "2 + MR 3 =" is still 2 + 3. C keeps the
// memory and AC empties it. MS ends the entry, which is why "12 MS 3" shows 3 and not 123.
INSTANTIATE_TEST_SUITE_P(Memory, EngineSequence, testing::Values(
    SequenceCase{"12 MS 3", "3", {}},
    SequenceCase{"7 MS C MR", "7", {}},
    SequenceCase{"7 MS AC MR", "0", {}},
    SequenceCase{"MR", "0", {}},
    SequenceCase{"5 M+ C 3 M+ C MR", "8", {}},
    SequenceCase{"10 M- C MR", "-10", {}},
    SequenceCase{"7 MS 5 / 0 = MR", "7", {}},
    SequenceCase{"2 + MR 3 =", "5", {"2 + 3 = 5"}},
    SequenceCase{"4 MS + MR =", "8", {"4 + 4 = 8"}}
));

// What a till needs: exact change, discounts and VAT with %, repeated sums,
// memory totals, and results that go on with all their digits.
INSTANTIATE_TEST_SUITE_P(Cashier, EngineSequence, testing::Values(
    // Change.
    SequenceCase{"10 . 2 - 10 =", "0.2", {"10.2 - 10 = 0.2"}},
    SequenceCase{"19 . 99 - 19 . 9 =", "0.09", {"19.99 - 19.9 = 0.09"}},
    SequenceCase{"12 . 35 - 12 . 3 =", "0.05", {"12.35 - 12.3 = 0.05"}},
    SequenceCase{"50 - 37 . 85 =", "12.15", {"50 - 37.85 = 12.15"}},
    SequenceCase{"100 - 99 . 99 =", "0.01", {"100 - 99.99 = 0.01"}},
    SequenceCase{"0 . 1 * 3 - 0 . 3 =", "0", {"0.3 - 0.3 = 0"}},
    SequenceCase{"1 . 1 * 1 . 1 =", "1.21", {"1.1 * 1.1 = 1.21"}},
    // Discounts and VAT.
    SequenceCase{"80 - 15 % =", "68", {"15 % = 12", "80 - 12 = 68"}},
    SequenceCase{"19 . 99 + 21 % =", "24.1879", {"21 % = 4.1979", "19.99 + 4.1979 = 24.1879"}},
    SequenceCase{"4 . 35 - 10 % =", "3.915", {"10 % = 0.435", "4.35 - 0.435 = 3.915"}},
    SequenceCase{"121 / 1 . 21 =", "100", {"121 / 1.21 = 100"}},
    SequenceCase{"2 . 55 * 3 + 21 % =", "9.2565",
                 {"21 % = 1.6065", "7.65 + 1.6065 = 9.2565"}},
    // Repeated equals.
    SequenceCase{"0 . 1 + = = = = = = = = = =", "1.1",
                 {"0.1 + 0.1 = 0.2", "0.2 + 0.1 = 0.3", "0.3 + 0.1 = 0.4", "0.4 + 0.1 = 0.5",
                  "0.5 + 0.1 = 0.6", "0.6 + 0.1 = 0.7", "0.7 + 0.1 = 0.8", "0.8 + 0.1 = 0.9",
                  "0.9 + 0.1 = 1", "1 + 0.1 = 1.1"}},
    SequenceCase{"1 . 1 * = = =", "1.4641",
                 {"1.1 * 1.1 = 1.21", "1.21 * 1.1 = 1.331", "1.331 * 1.1 = 1.4641"}},
    SequenceCase{"3 . 3 - 1 . 1 = =", "1.1", {"3.3 - 1.1 = 2.2", "2.2 - 1.1 = 1.1"}},
    SequenceCase{"100 / 3 = = 6 =", "2", {"100 / 3 = 33.3333333333333", "33.3333333333333 / 3 = 11.1111111111111", "6 / 3 = 2"}},
    SequenceCase{"100 / 3 = * 3 = =", "300", {"100 / 3 = 33.3333333333333", "33.3333333333333 * 3 = 100", "100 * 3 = 300"}},
    // Memory sums: the memory keys end the entry.
    SequenceCase{"5 M+ 3 M+ MR", "8", {}},
    SequenceCase{"1001 MS 2", "2", {}},
    SequenceCase{"5 + 3 M+ =", "8", {"5 + 3 = 8"}},
    SequenceCase{"5 + 3 M+ = MR", "3", {"5 + 3 = 8"}},
    SequenceCase{"0 . 1 M+ 0 . 2 M+ MR", "0.3", {}},
    SequenceCase{"19 . 99 M+ 5 . 01 M+ 0 . 5 M- MR", "24.5", {}},
    SequenceCase{"7 M- 2 M- MR", "-9", {}},
    SequenceCase{"12 . MS 5", "5", {}},
    SequenceCase{"12 M+ BS", "12", {}},
    SequenceCase{"12 M+ . 5", "0.5", {}},
    // Division and root results go on with all their digits.
    SequenceCase{"100 / 3 = * 3 =", "100", {"100 / 3 = 33.3333333333333", "33.3333333333333 * 3 = 100"}},
    SequenceCase{"1 / 3 * 3 =", "1", {"0.333333333333333 * 3 = 1"}},
    SequenceCase{"2 / 3 = MS 1 / 3 = + MR =", "1",
                 {"2 / 3 = 0.666666666666667", "1 / 3 = 0.333333333333333",
                  "0.333333333333333 + 0.666666666666667 = 1"}},
    SequenceCase{"2 sqrt sqr", "2", {"raíz(2) = 1.4142135623731", "sqr(1.4142135623731) = 2"}},
    SequenceCase{"2 sqrt neg sqr", "2", {"raíz(2) = 1.4142135623731", "sqr(-1.4142135623731) = 2"}},
    SequenceCase{"3 inv inv", "3", {"1/(3) = 0.333333333333333", "1/(0.333333333333333) = 3"}},
    SequenceCase{"10 / 3 = MS C MR * 3 =", "10", {"10 / 3 = 3.33333333333333", "3.33333333333333 * 3 = 10"}},
    SequenceCase{"1 / 7 = neg * 7 =", "-1", {"1 / 7 = 0.142857142857143", "-0.142857142857143 * 7 = -1"}},
    // Typing, CE or C drop the kept digits: the typed or shown text counts.
    SequenceCase{"100 / 3 = CE * 3 =", "0", {"100 / 3 = 33.3333333333333", "0 * 3 = 0"}},
    SequenceCase{"100 / 3 = C * 3 =", "0", {"100 / 3 = 33.3333333333333", "0 * 3 = 0"}},
    SequenceCase{"100 / 3 = . + =", "0", {"100 / 3 = 33.3333333333333", "0 + 0 = 0"}},
    // An error drops them too: a kept value then reads as 0.
    SequenceCase{"2 - 5 = sqrt MS C MR", "0", {"2 - 5 = -3"}},
    SequenceCase{"100 / 3 = BS * 3 =", "100", {"100 / 3 = 33.3333333333333", "33.3333333333333 * 3 = 100"}},
    SequenceCase{"1 / 3 = 0 . 5 * 2 =", "1", {"1 / 3 = 0.333333333333333", "0.5 * 2 = 1"}},
    // Ties at the 15th digit round away from zero.
    SequenceCase{"v=1234567890123445 + 0 =", "1.23456789012345E15", {"1.23456789012345E15 + 0 = 1.23456789012345E15"}},
    SequenceCase{"v=-1234567890123445 + 0 =", "-1.23456789012345E15", {"-1.23456789012345E15 + 0 = -1.23456789012345E15"}},
    SequenceCase{"v=1234567890123445 / 1000 =", "1234567890123.45", {"1.23456789012345E15 / 1000 = 1234567890123.45"}},
    SequenceCase{"v=1234567890123445 / v=1E15 =", "1.23456789012345", {"1.23456789012345E15 / 1E15 = 1.23456789012345"}},
    SequenceCase{"v=9999999999999995 / 10 =", "1E15", {"1E16 / 10 = 1E15"}},
    SequenceCase{"v=9999999999999994 / 10 =", "999999999999999", {"9.99999999999999E15 / 10 = 999999999999999"}}
));
// clang-format on

// Key sequences with the display and history lines that Python's decimal
// module computed for them (make_oracle.py beside the table).
TEST(Engine, MatchesTheDecimalOracle) {
    // The path comes from a macro. A table that cannot be opened stops the test at once, since the
    // loop below would otherwise run zero times.
    std::ifstream table(CALC_ORACLE_TABLE);
    ASSERT_TRUE(table) << CALC_ORACLE_TABLE;
    std::string row;
    int rows = 0;
    while (std::getline(table, row)) {
        const std::size_t t1 = row.find('\t');
        // With no tab at all, t1 is npos and t1 + 1 wraps to 0, so this search starts at the front
        // and finds nothing either. The check of t2 therefore also covers a missing first tab.
        const std::size_t t2 = row.find('\t', t1 + 1);
        ASSERT_NE(t2, std::string::npos) << row;
        const std::string keys = row.substr(0, t1);
        const std::string display = row.substr(t1 + 1, t2 - t1 - 1);
        // Everything after the second tab is the expected history, which may be empty when the
        // keys complete no step.
        std::string expected = row.substr(t2 + 1);
        TCalcEngine e;
        // Built in the form the table uses, with " | " only between lines: two lines become "2 + 3
        // = 5 | 5 + 3 = 8", and no lines give an empty string.
        std::string shown;
        for (const std::string& line : Press(e, keys))
            shown += (shown.empty() ? "" : " | ") + line;
        // EXPECT and not ASSERT, so one wrong row does not hide the rows after it; the keys in the
        // message tell which row failed.
        EXPECT_EQ(e.Display(), display) << keys;
        EXPECT_EQ(shown, expected) << keys;
        ++rows;
    }
    // An empty table would pass every comparison without making one, so at least one row is
    // required.
    EXPECT_GT(rows, 0);
}

TEST(Engine, LongSumsOfCentsAreExact) {
    TCalcEngine e;
    // The first "+" only stores 0.01, and each later one adds the entry just typed to the running
    // sum. After the thousandth "+" the display holds 1000 * 0.01, exactly 10; binary fractions
    // would drift here.
    for (int i = 0; i < 1000; ++i)
        Press(e, "0 . 01 +");
    EXPECT_EQ(e.Display(), "10");
    // The last "+" is still pending. Adding 0 completes it without changing the sum, and the kept
    // value must then equal 10 itself, not merely look like it after rounding.
    Press(e, "0 =");
    EXPECT_EQ(e.EntryValue(), D("10"));

    // M+ ends the entry, so the next "0" starts a new number and no clear key is needed between
    // passes. 999 * 0.07 is 69.93, shown with this engine's comma.
    TCalcEngine m(",");
    for (int i = 0; i < 999; ++i)
        Press(m, "0 . 07 M+");
    Press(m, "MR");
    EXPECT_EQ(m.Display(), "69,93");
    EXPECT_EQ(m.EntryValue(), D("69.93"));
}

TEST(Engine, RangeEdgesAreTheDoubleRange) {
    TCalcEngine e;
    // Up to the largest double as shown, and not a digit beyond.
    e.SetValue(MaxMagnitude());
    Press(e, "* 1 =");
    EXPECT_EQ(e.Display(), "1.79769313486232E308");
    Press(e, "+");
    // 1E280 is far beyond the 15 digits shown, yet it lifts the sum above the largest magnitude.
    // An overflow is a result shown as "Error", not an error state, so Error() stays errNone.
    e.SetValue(D("1E280"));
    Press(e, "=");
    EXPECT_EQ(e.Display(), "Error");
    EXPECT_EQ(e.Error(), errNone);
    // The shown infinity reads as 0, as the text "Error" does.
    Press(e, "-");
    EXPECT_EQ(e.ExpressionText(), "0 -");
    // A chained infinity goes on as a double's would, also times 0.
    TCalcEngine inf;
    // Here the overflow comes from a chained operator, which puts it straight into the accumulator
    // instead of reading it back from the display. It therefore stays infinite through "- 5" and
    // "* 0", whereas the overflowed result of "=" above turned into 0 for the next operator.
    inf.SetValue(MaxMagnitude());
    Press(inf, "* 10 -");
    EXPECT_EQ(inf.ExpressionText(), "Error -");
    Press(inf, "5 *");
    EXPECT_EQ(inf.ExpressionText(), "Error *");
    EXPECT_EQ(Press(inf, "0 ="), std::vector<std::string>{"Error * 0 = Error"});
    EXPECT_EQ(inf.Display(), "Error");
    // The accumulator could stay infinite, but once "=" has ended the calculation the shown
    // "Error" reads as 0.
    EXPECT_EQ(inf.EntryValue(), D("0"));

    // Down to the smallest double; below it a result is zero.
    TCalcEngine low;
    low.SetValue(MinMagnitude());
    Press(low, "* 1 =");
    EXPECT_EQ(low.Display(), "4.94065645841247E-324");
    // Half of the smallest magnitude lies below the range and becomes a true zero, not a tiny
    // number that only displays as 0.
    Press(low, "/ 2 =");
    EXPECT_EQ(low.Display(), "0");
    EXPECT_TRUE(low.EntryValue().IsZero());
    // The product 1E-323 is just above the limit of about 4.94E-324, so it must survive; a cut-off
    // at the smallest normal double, near 2.2E-308, would turn it into 0.
    low.SetValue(D("1E-300"));
    Press(low, "*");
    low.SetValue(D("1E-23"));
    Press(low, "=");
    EXPECT_EQ(low.Display(), "1E-323");

    // Percent, the functions and the memory keys are checked too.
    TCalcEngine f;
    // Squaring 1E200 gives 1E400, too large; squaring 1E-200 gives 1E-400, too small and so 0.
    // Both operands are valid, which shows that the result is checked and not just the input.
    f.SetValue(D("1E200"));
    Press(f, "sqr");
    EXPECT_EQ(f.Display(), "Error");
    f.SetValue(D("1E-200"));
    Press(f, "sqr");
    EXPECT_EQ(f.Display(), "0");
    // The reciprocal would be 1E320, above the range, although the operand itself is an accepted
    // value.
    f.SetValue(D("1E-320"));
    Press(f, "inv");
    EXPECT_EQ(f.Display(), "Error");
    // A hundredth of 1E-322 is 1E-324, below the smallest magnitude, so the percentage becomes 0.
    f.SetValue(D("1E-322"));
    Press(f, "%");
    EXPECT_EQ(f.Display(), "0");
    f.SetValue(MaxMagnitude());
    Press(f, "MS M+ MR");
    EXPECT_EQ(f.Display(), "Error");
    // Both numbers are within the range, but their difference is only about 1E-338 in size. The
    // memory must become 0 instead of keeping a number no entry could hold.
    f.SetValue(MinMagnitude());
    Press(f, "MS");
    f.SetValue(D("4.94065645841248E-324"));
    Press(f, "M- MR");
    EXPECT_EQ(f.Display(), "0");
}

TEST(Engine, KeptValueFollowsTheDisplay) {
    TCalcEngine e;
    // The display has 15 digits and the kept value 34. Comparing EntryValue() with D(...) shows
    // the hidden digits, which Display() alone could not.
    Press(e, "2 / 3 =");
    EXPECT_EQ(e.EntryValue(), D("0.6666666666666666666666666666666667"));
    // The sign key must turn the kept value too; rebuilding it from the display would cut it to
    // 0.666666666666667.
    Press(e, "neg");
    EXPECT_EQ(e.Display(), "-0.666666666666667");
    EXPECT_EQ(e.EntryValue(), D("-0.6666666666666666666666666666666667"));
    Press(e, "neg");
    EXPECT_EQ(e.EntryValue(), D("0.6666666666666666666666666666666667"));
    // After an operator the shown accumulator goes on with its digits too.
    Press(e, "* =");
    // The final 5 comes from squaring the already rounded 34-digit value ending in 7: the part
    // after the last place is about 0.89 and rounds up. The exact square of 2/3 would end in 4.
    EXPECT_EQ(e.EntryValue(), D("0.4444444444444444444444444444444445"));

    // The memory keys keep what they read; MR brings back every digit.
    Press(e, "C 1 / 7 = MS C MR");
    EXPECT_EQ(e.EntryValue(), D("0.1428571428571428571428571428571429"));

    // A loaded value keeps its 34 digits until typing starts.
    e.SetValue(D("0.1234567890123456789012345678901234"));
    // The sixteenth digit is a 6, so the display rounds up to ...346 while the value read back is
    // unchanged.
    EXPECT_EQ(e.Display(), "0.123456789012346");
    EXPECT_EQ(e.EntryValue(), D("0.1234567890123456789012345678901234"));
    Press(e, "5");
    EXPECT_EQ(e.EntryValue(), D("5"));

    // An error drops it.
    Press(e, "C 2 / 3 = / 0 =");
    EXPECT_EQ(e.Error(), errDivisionByZero);
    EXPECT_EQ(e.EntryValue(), D("0"));
}

TEST(Engine, StartsEmpty) {
    TCalcEngine e;
    EXPECT_EQ(e.Display(), "0");
    EXPECT_EQ(e.ExpressionText(), "");
    // "No memory" is a state of its own, separate from a stored 0: MR acts in the second case and
    // does nothing in the first.
    EXPECT_FALSE(e.MemorySet());
    EXPECT_EQ(e.Error(), errNone);
    EXPECT_EQ(e.HistoryLine(), "");
    EXPECT_EQ(e.EntryValue(), D("0"));
}

TEST(Engine, ChainedOperatorShowsIntermediateResultWithoutHistory) {
    TCalcEngine e;
    // "*" computes 2 + 3 and shows 5, but completes no step while the recording of every step is
    // left off. Only the "=" below writes a line, and it starts from the 5.
    EXPECT_TRUE(Press(e, "2 + 3 *").empty());
    EXPECT_EQ(e.Display(), "5");
    EXPECT_EQ(e.ExpressionText(), "5 *");
    EXPECT_EQ(Press(e, "4 ="), std::vector<std::string>{"5 * 4 = 20"});
}

TEST(Engine, OperatorClearsRepeatAndEqualsMovesPendingIntoRepeat) {
    TCalcEngine e;
    Press(e, "2 + 3 =");
    // After "=" nothing is pending, so the expression is empty, but "+" and its operand 3 are kept
    // for repeating. That is why the next "=" adds 3 to the shown 5.
    EXPECT_EQ(e.ExpressionText(), "");
    EXPECT_EQ(Press(e, "="), std::vector<std::string>{"5 + 3 = 8"});
    // A new operator replaces the stored "+ 3". With no second number typed, "=" uses the shown 8
    // on both sides, giving 64; had the old repeat survived, the result would be 11.
    Press(e, "*");
    EXPECT_EQ(e.ExpressionText(), "8 *");
    EXPECT_EQ(Press(e, "="), std::vector<std::string>{"8 * 8 = 64"});
}

TEST(Engine, DivisionByZeroKeepsMemoryDropsPendingOperator) {
    TCalcEngine e;
    // "/" first completes 6 + 4, so the failing step is 10 / 0. Neither that 10 nor the operator
    // may remain afterwards, while the stored 3 must.
    Press(e, "3 MS C 6 + 4 / 0 =");
    EXPECT_EQ(e.Error(), errDivisionByZero);
    EXPECT_EQ(e.Display(), DivByZero);
    EXPECT_EQ(e.EntryValue(), D("0"));
    EXPECT_EQ(e.ExpressionText(), "");
    EXPECT_TRUE(e.MemorySet());
    Press(e, "MR");
    EXPECT_EQ(e.Display(), "3");

    // The chained operator stops before storing its operator.
    TCalcEngine chained;
    // The failure happens while "*" completes the pending division. If "*" were stored all the
    // same, the expression would not be empty and the next number would be multiplied.
    Press(chained, "6 / 0 *");
    EXPECT_EQ(chained.Error(), errDivisionByZero);
    EXPECT_EQ(chained.ExpressionText(), "");

    // No operator is involved here: the function itself raises the error, with its own code and
    // text.
    TCalcEngine root;
    Press(root, "4 neg sqrt");
    EXPECT_EQ(root.Error(), errInvalidInput);
    EXPECT_EQ(root.Display(), std::string(ErrorText(errInvalidInput)));
}

TEST(Engine, RepeatedDivisionByTinyOperandOverflowsWithoutErrorState) {
    TCalcEngine e;
    // 1E200 / 1E-100 is 1E300, still within range; repeating the division gives 1E400, which is
    // not. The operand 1E-100 stays in the repeat even after the overflow, so a third "=" computes
    // 0 / 1E-100.
    e.SetValue(D("1e200"));
    Press(e, "/");
    e.SetValue(D("1e-100"));
    Press(e, "=");
    EXPECT_EQ(e.Display(), "1E300");
    Press(e, "=");
    EXPECT_EQ(e.Display(), "Error");
    EXPECT_EQ(e.Error(), errNone);
    EXPECT_EQ(e.HistoryLine(), "1E300 / 1E-100 = Error");
    // The shown "Error" reads as 0 for a further "=", as for an operator.
    Press(e, "=");
    EXPECT_EQ(e.HistoryLine(), "0 / 1E-100 = 0");
}

TEST(Engine, MemoryInErrorStateUsesZeroAndKeepsTheError) {
    // M+ adds 0; MR shows the memory while the error state stays.
    TCalcEngine add;
    // Adding 0 leaves the stored 9 as it was, and M+ does not end the error, so the error text is
    // still shown.
    Press(add, "9 MS 1 / 0 = M+");
    EXPECT_EQ(add.Display(), DivByZero);
    Press(add, "MR");
    EXPECT_EQ(add.Display(), "9");
    // The display and the error state can differ: MR shows 9 while the error is still set. That is
    // why the keys pressed next change nothing, though a usable number is in view.
    EXPECT_EQ(add.Error(), errDivisionByZero);
    Press(add, "= neg sqrt");
    EXPECT_EQ(add.Display(), "9") << "calculations do nothing in the error state";

    TCalcEngine store;
    // MS reads 0 in the error state and replaces the 9. The memory still counts as set, because a
    // stored 0 is a stored number.
    Press(store, "9 MS 1 / 0 = MS");
    EXPECT_TRUE(store.MemorySet());
    Press(store, "MR");
    EXPECT_EQ(store.Display(), "0");
    EXPECT_EQ(store.Error(), errDivisionByZero);
    // MC works during an error but does not end it.
    Press(store, "MC");
    EXPECT_FALSE(store.MemorySet());
    EXPECT_EQ(store.Error(), errDivisionByZero);
}

TEST(Engine, ClearEntryKeepsCalculationClearKeepsMemory) {
    TCalcEngine e;
    // CE keeps the pending operation and the repeat.
    Press(e, "4 MS C 2 + 3 CE");
    EXPECT_EQ(e.Display(), "0");
    EXPECT_EQ(e.ExpressionText(), "2 +");
    // The two lines show both things CE keeps: the 5 typed after it goes into the pending "2 +",
    // and later "+ 5" is repeated on the cleared 0. The parentheses are needed, because the macro
    // would otherwise split the braced list at its comma.
    EXPECT_EQ(Press(e, "5 = CE ="), (std::vector<std::string>{"2 + 5 = 7", "0 + 5 = 5"}));
    // C ends them and keeps the memory.
    Press(e, "+ 1 C");
    EXPECT_EQ(e.ExpressionText(), "");
    // Had C kept the pending "+" or the earlier repeat, "=" would have completed a step and
    // written a line.
    EXPECT_TRUE(Press(e, "=").empty());
    EXPECT_TRUE(e.MemorySet());
    Press(e, "AC");
    EXPECT_FALSE(e.MemorySet());
    // After AC there is nothing to recall, so the typed 7 stays as it is.
    Press(e, "7 MR");
    EXPECT_EQ(e.Display(), "7") << "MR without a memory does nothing";
}

TEST(Engine, SetValueActsAsFreshOperand) {
    TCalcEngine e;
    Press(e, "5 +");
    // The loaded number counts as the second operand, just as a typed one would; "5 +" stays
    // pending through SetValue().
    e.SetValue(D("3"));
    Press(e, "=");
    EXPECT_EQ(e.Display(), "8");
    EXPECT_EQ(e.HistoryLine(), "5 + 3 = 8");

    // A digit after a loaded value starts a new number.
    e.SetValue(D("12.5"));
    Press(e, "7");
    EXPECT_EQ(e.Display(), "7");
}

TEST(Engine, SetValueLeavesErrorState) {
    TCalcEngine e;
    Press(e, "1 / 0 =");
    // Loading a number ends the error state, unlike MR, which only changes the display. The
    // calculation after it then runs normally.
    e.SetValue(D("-2.5"));
    EXPECT_EQ(e.Error(), errNone);
    EXPECT_EQ(e.Display(), "-2.5");
    Press(e, "* 2 =");
    EXPECT_EQ(e.Display(), "-5");
}

TEST(Engine, HistoryLineIsEmptiedByEveryOperation) {
    TCalcEngine e;
    Press(e, "2 + 3 =");
    ASSERT_FALSE(e.HistoryLine().empty());
    // MS writes no line of its own here, so an empty line proves that the old one was removed.
    // Press() relies on this: a line left over would be collected again after the next key.
    e.MemoryStore();
    EXPECT_EQ(e.HistoryLine(), "");
    Press(e, "9 sqrt");
    // The same holds for SetValue(), which is called without a key and must not leave the line of
    // the square root in place.
    e.SetValue(D("1"));
    EXPECT_EQ(e.HistoryLine(), "");
}

TEST(Engine, EntryValueReadsEveryDisplayForm) {
    struct Case {
        const char* keys;
        const char* value;
    };
    for (const Case& c :
         {Case{"12 .", "12"}, Case{"5 neg", "-5"}, Case{". neg", "0"}, Case{"1 . 25", "1.25"},
          Case{"1 / 0 =", "0"}, Case{"100000000 sqr sqr sqr sqr sqr sqr", "0"}}) {
        // A new engine for each case, so the value can only come from these keys. Among the
        // displays read are an unfinished "12.", a negative zero and two error texts, which read
        // as 0.
        TCalcEngine e;
        Press(e, c.keys);
        EXPECT_EQ(e.EntryValue(), D(c.value)) << c.keys;
    }
    // A loaded value reads back with all its digits, down to the range edges.
    for (const char* v : {"1.5e20", "-2.25e-7", "4.94065645841247E-324", "1.79769313486232E308",
                          "-1.79769313486232E308", "0.1234567890123456789012345678901234"}) {
        TCalcEngine e;
        // The check compares with the loaded number and not with the display, which rounds the
        // last value from 34 digits to 15.
        e.SetValue(D(v));
        EXPECT_EQ(e.EntryValue(), D(v)) << e.Display();
    }
}

// U+066B ARABIC DECIMAL SEPARATOR: two bytes in UTF-8, one character.
TEST(Engine, MultiByteDecimalSeparator) {
    // The separator stays in a string of its own: a hex escape takes in every hex digit that
    // follows, so digits written after it in the same literal would become part of it.
    const std::string sep = "\xD9\xAB";
    TCalcEngine e(sep);

    // The limit counts digits and not bytes: the leading 0 and 14 decimals make 15, and the final
    // 5 is dropped, just as with a one-byte separator.
    Press(e, "0 . 123456789012345");
    EXPECT_EQ(e.Display(), "0" + sep + "12345678901234");
    EXPECT_EQ(e.EntryValue(), D("0.12345678901234"));

    // Backspace must remove both bytes together; leaving one behind would break the UTF-8 text and
    // the next separator.
    Press(e, "C 1 . BS");
    EXPECT_EQ(e.Display(), "1");
    Press(e, ". . 5");
    EXPECT_EQ(e.Display(), "1" + sep + "5");
    Press(e, "neg");
    // Reading the value back has to recognise the two-byte separator as well, here with a sign in
    // front of the digits.
    EXPECT_EQ(e.EntryValue(), D("-1.5"));

    Press(e, "C 1 / 3 =");
    EXPECT_EQ(e.HistoryLine(), "1 / 3 = 0" + sep + "333333333333333");

    // Separator, sign and exponent appear together, both in the display and inside the function's
    // history line.
    e.SetValue(D("-1.5e-20"));
    EXPECT_EQ(e.Display(), "-1" + sep + "5E-20");
    EXPECT_EQ(e.EntryValue(), D("-1.5e-20"));
    Press(e, "sqr");
    EXPECT_EQ(e.HistoryLine(), "sqr(-1" + sep + "5E-20) = 2" + sep + "25E-40");

    // A point typed into the display of another separator does not read.
    TCalcEngine comma(",");
    // The "." key calls InputDecimal(), which enters this engine's own comma, so the first operand
    // is 2,5 and the product is 5.
    Press(comma, "2 . 5 * 2 =");
    EXPECT_EQ(comma.Display(), "5");
}

TEST(Engine, OpSymbolAndApplyOp) {
    EXPECT_EQ(OpSymbol(opNone), "");
    EXPECT_EQ(OpSymbol(opAdd), "+");
    EXPECT_EQ(OpSymbol(opSubtract), "-");
    EXPECT_EQ(OpSymbol(opMultiply), "*");
    EXPECT_EQ(OpSymbol(opDivide), "/");

    bool ok = false;
    EXPECT_EQ(ApplyOp(D("6"), D("3"), opDivide, ok), D("2"));
    EXPECT_TRUE(ok);
    // A negative zero counts as zero. On failure the left operand comes back unchanged and ok is
    // false, so a caller has to test ok before using the number.
    EXPECT_EQ(ApplyOp(D("6"), D("-0"), opDivide, ok), D("6"));
    EXPECT_FALSE(ok);
    // ok is still false from the failed division, so the true expected below shows that success
    // writes it too. With no operator the left operand is the result.
    EXPECT_EQ(ApplyOp(D("6"), D("3"), opNone, ok), D("6"));
    EXPECT_TRUE(ok);
}

// Numbers out of range are refused and not adjusted: 1e-400 fails, whereas a calculation that
// small gives 0. The range is checked on the digits as typed: the maximum followed by a far-off 1
// fails, although rounding to 34 digits would give the maximum itself. A zero passes with any
// exponent. In the rounding rows, ...12345 is a tie and goes to the even ...1234, ...12355 to
// ...1236, and a 1 far behind a 5 breaks the tie upwards to ...1235.
TEST(ParseNumber, AcceptsOnlyPlainNumbers) {
    struct Case {
        const char* text;
        const char* sep;
        bool ok;
        const char* value;
    };
    // clang-format off
    const Case cases[] = {
        {"12", ".", true, "12"},           {"-12.5", ".", true, "-12.5"},
        {"+3", ".", true, "3"},            {"12.", ".", true, "12"},
        {".5", ".", true, "0.5"},          {"1.5E3", ".", true, "1500"},
        {"1,5e-3", ",", true, "0.0015"},   {"2E+2", ".", true, "200"},
        {"1,5", ".", false, ""},           {"1.5", ",", false, ""},
        {"1.2.3", ".", false, ""},         {"", ".", false, ""},
        {"-", ".", false, ""},             {".", ".", false, ""},
        {"1E", ".", false, ""},            {"E5", ".", false, ""},
        {"12abc", ".", false, ""},         {"Error", ".", false, ""},
        {"inf", ".", false, ""},           {"nan", ".", false, ""},
        {"0x10", ".", false, ""},          {" 1", ".", false, ""},
        {"1e400", ".", false, ""},         {"--1", ".", false, ""},
        {"1e-400", ".", false, ""},        {"1.8E308", ".", false, ""},
        {"1E99999999999999999999", ".", false, ""},
        {"1.79769313486232E308", ".", true, "1.79769313486232E308"},
        {"-1.79769313486232E308", ".", true, "-1.79769313486232E308"},
        {"1.797693134862320000000000000000000000001E308", ".", false, ""},
        {"4.94065645841247E-324", ".", true, "4.94065645841247E-324"},
        {"4.94065645841246E-324", ".", false, ""},
        {"0E99999999999999999999", ".", true, "0"},
        {"-0.000", ".", true, "0"},
        // Exact to 34 digits, then rounded once (ties to even) from every digit typed.
        {"0.1", ".", true, "0.1"},
        {"1234567890123456789012345678901234", ".", true, "1234567890123456789012345678901234"},
        {"12345678901234567890123456789012345", ".", true, "1234567890123456789012345678901234E1"},
        {"12345678901234567890123456789012355", ".", true, "1234567890123456789012345678901236E1"},
        {"1234567890123456789012345678901234500000000000000000001", ".", true,
         "1234567890123456789012345678901235E21"},
        {"0000000000000000000000000000000000000000001.5", ".", true, "1.5"},
        {"0.00000000000000000000000000000000000000000015e42", ".", true, "0.15"},
    };
    // clang-format on
    for (const Case& c : cases) {
        // A value that is expected in none of the rows: finding it again after a refusal proves
        // that ParseNumber() leaves its output untouched.
        TDecimal v = D("-99");
        EXPECT_EQ(ParseNumber(c.text, c.sep, v), c.ok) << c.text;
        if (c.ok)
            EXPECT_EQ(v, D(c.value)) << c.text;
        else
            EXPECT_EQ(v, D("-99")) << c.text;
    }
}

} // namespace

// Each completed step is also a record in exact numbers: its line is made
// from it, and its result keeps the digits the line rounds away.
TEST(Engine, StepRecordKeepsTheExactResult) {
    TCalcEngine e;
    Press(e, "100 / 3 =");
    // Taken as a copy, because the key presses further down replace the engine's step while this
    // record is still in use.
    const TCalcStep step = e.HistoryStep();
    EXPECT_EQ(step.Kind, skOperation);
    EXPECT_EQ(step.Op, opDivide);
    EXPECT_EQ(step.Left, D("100"));
    EXPECT_EQ(step.Operand, D("3"));
    // The full quotient is expected, not the 33.3333333333333 of the line. Neither side is rounded
    // to the display's 15 digits before they are compared.
    EXPECT_EQ(step.Result, D("100") / D("3"));
    EXPECT_EQ(FormatStep(step), e.HistoryLine());
    // Loading the record instead of the line's text keeps the result right: 34 threes times 3
    // round to 100 in the display, while 33.3333333333333 * 3 would show 99.9999999999999.
    e.SetValue(step.Result);
    Press(e, "* 3 =");
    EXPECT_EQ(e.Display(), "100");

    // Repeated equals records the number it started from as the left operand.
    Press(e, "C 2 + 3 = =");
    // The second "=" starts from the shown 5 and not from the 2 first typed, so the record
    // describes 5 + 3 = 8.
    EXPECT_EQ(e.HistoryStep().Left, D("5"));
    EXPECT_EQ(e.HistoryStep().Result, D("8"));
}

TEST(Engine, StepLinesInEveryForm) {
    // Fills the fields a kind of step does not use. Percent, the functions and the memory steps
    // have no left side: the number they read is in Operand, and Result holds the outcome, which
    // for memory steps is the memory afterwards, as in 12.5 + 17.95 = 30.45.
    const TDecimal none;
    struct Case {
        TCalcStep step;
        const char* line;
    };
    const Case cases[] = {
        {{skOperation, opAdd, D("3.95"), D("12.5"), D("16.45")}, "3,95 + 12,5 = 16,45"},
        {{skOperation, opDivide, D("1"), D("3"), D("1") / D("3")}, "1 / 3 = 0,333333333333333"},
        {{skPercent, opNone, none, D("10"), D("20")}, "10 % = 20"},
        {{skSquareRoot, opNone, none, D("9"), D("3")}, "raíz(9) = 3"},
        {{skSquare, opNone, none, D("1E8"), D("1E16")}, "sqr(100000000) = 1E16"},
        {{skReciprocal, opNone, none, D("4"), D("0.25")}, "1/(4) = 0,25"},
        {{skOperation, opMultiply, D("1E300"), D("1E300"), TDecimal::Infinity()},
         "1E300 * 1E300 = Error"},
        {{skMemoryStore, opNone, none, D("12.5"), D("12.5")}, "MS 12,5 (memoria 12,5)"},
        {{skMemoryAdd, opNone, none, D("17.95"), D("30.45")}, "M+ 17,95 (memoria 30,45)"},
        {{skMemorySubtract, opNone, none, D("3"), D("27.45")}, "M- 3 (memoria 27,45)"},
        {{skMemoryClear, opNone, none, none, none}, "MC (memoria 0)"},
    };
    for (const Case& c : cases) {
        std::string joined;
        // Joined with nothing in between, the pieces must give the very line FormatStep() makes,
        // so blanks, signs and brackets have to be inside the pieces.
        for (const TStepPiece& piece : StepPieces(c.step, ","))
            joined += piece.Text;
        EXPECT_EQ(FormatStep(c.step, ","), c.line);
        EXPECT_EQ(joined, c.line);
    }
}

// Off, a chained operator and the memory keys complete no step; on, they do,
// and nothing else changes: the display and the lines of "=" stay the same.
TEST(Engine, EveryStepRecordsChainsAndMemoryKeys) {
    // The keys with the lines expected with recording off and on. MR changes no memory and has no
    // line in either list, and an operator typed over another gives none.
    struct Case {
        const char* keys;
        std::vector<std::string> off;
        std::vector<std::string> on;
    };
    const Case cases[] = {
        {"3 . 95 + 12 . 5 + 0 . 99 =",
         {"16.45 + 0.99 = 17.44"},
         {"3.95 + 12.5 = 16.45", "16.45 + 0.99 = 17.44"}},
        {"2 + 3 * 4 - 1 =", {"20 - 1 = 19"}, {"2 + 3 = 5", "5 * 4 = 20", "20 - 1 = 19"}},
        // An operator that replaces another completes nothing.
        {"2 + * 3 =", {"2 * 3 = 6"}, {"2 * 3 = 6"}},
        {"12 . 5 MS 17 . 95 M+ 3 M- MR MC",
         {},
         {"MS 12.5 (memoria 12.5)", "M+ 17.95 (memoria 30.45)", "M- 3 (memoria 27.45)",
          "MC (memoria 0)"}},
        // In the error state the memory keys read 0.
        {"1 / 0 = MS", {}, {"MS 0 (memoria 0)"}},
        // A failing chain writes no line.
        {"5 / 0 +", {}, {}},
    };
    for (const Case& c : cases) {
        for (bool on : {false, true}) {
            TCalcEngine e;
            // Keeps its default setting and gets the same keys, as a reference for display and
            // memory in both passes.
            TCalcEngine plain;
            // Set before the first key, so that the whole sequence is recorded under one setting.
            e.SetRecordEveryStep(on);
            EXPECT_EQ(Press(e, c.keys), on ? c.on : c.off) << c.keys << (on ? " on" : " off");
            Press(plain, c.keys);
            EXPECT_EQ(e.Display(), plain.Display()) << c.keys;
            EXPECT_EQ(e.MemorySet(), plain.MemorySet()) << c.keys;
        }
    }
    // A memory line's record gives the memory after it.
    TCalcEngine e;
    e.SetRecordEveryStep(true);
    Press(e, "1 / 3 = MS");
    // The line prints the memory with 15 digits, but the record must hold the full quotient that
    // MS stored.
    EXPECT_EQ(e.HistoryStep().Result, D("1") / D("3"));
}
