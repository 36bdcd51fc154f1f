// Long random command sequences through the engine, checking its invariants
// after every command: ten million by default, shared among three decimal
// separators. CALC_SOAK_COMMANDS sets another total, CALC_SOAK_SEED the seed.
#include "ucalcengine.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <random>
#include <sstream>
#include <string>

namespace {

enum TSoakCmd {
    scDigit,
    scDecimal,
    scOperator,
    scEquals,
    scSign,
    scPercent,
    scSqrt,
    scSquare,
    scReciprocal,
    scClearEntry,
    scClear,
    scClearAll,
    scBackspace,
    scMemClear,
    scMemRecall,
    scMemStore,
    scMemAdd,
    scMemSubtract,
    scSetValue,
    scCount
};
const char* const SoakCmdNames[] = {
    "digit",  "decimal",    "operator", "equals", "sign",     "percent",   "sqrt",
    "square", "reciprocal", "CE",       "C",      "CT",       "backspace", "MC",
    "MR",     "MS",         "M+",       "M-",     "SetValue",
};
// Weights: mostly typing and operators, as at a till, with everything else mixed in.
const std::array<int, scCount> Weights = {40, 4, 12, 8, 2, 2, 1, 2, 1, 1,
                                          2,  1, 3,  1, 1, 1, 1, 1, 2};

long EnvLong(const char* name, long def) {
    const char* v = std::getenv(name);
    return v && *v ? std::strtol(v, nullptr, 10) : def;
}

bool EndsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}
bool StartsWith(const std::string& s, const std::string& head) {
    return s.rfind(head, 0) == 0;
}

// "-"? digits (separator digits*)? : what typing may leave on the display.
bool IsTypedNumber(const std::string& s, const std::string& sep, std::size_t& digits) {
    std::size_t i = s.size() > 0 && s[0] == '-' ? 1 : 0;
    bool seenSep = false;
    digits = 0;
    while (i < s.size()) {
        if (s[i] >= '0' && s[i] <= '9') {
            ++digits;
            ++i;
        } else if (!seenSep && s.compare(i, sep.size(), sep) == 0) {
            seenSep = true;
            i += sep.size();
        } else {
            return false;
        }
    }
    return digits > 0;
}

// The rest of an "=" line after its left operand: "S B = R" when it
// repeated an operation, "B = R" when one was pending.
bool IsOperationLine(const std::string& rest, bool repeated) {
    std::string r = rest;
    if (repeated) {
        if (r.size() < 2 || std::string("+-*/").find(r[0]) == std::string::npos || r[1] != ' ')
            return false;
        r.erase(0, 2);
    }
    const std::size_t eq = r.find(" = ");
    return eq != std::string::npos && eq > 0 && r.find(' ') == eq;
}

// The text of a random number as paste, history recall or the start value
// can produce: whole amounts, cents, any magnitude in the double's range,
// its edges, and 34-digit values.
std::string RandomValue(std::mt19937_64& rng) {
    const std::string sign = rng() % 2 ? "-" : "";
    switch (rng() % 5) {
    case 0:
        return sign + std::to_string(rng() % 1000001);
    case 1:
        return sign + std::to_string(rng() % 100001) + "E-2";
    case 2:
        return sign + std::to_string(rng() % 1000000) + "E" +
               std::to_string(int(rng() % 624) - 323);
    case 3:
        return sign + (rng() % 2 ? "1.79769313486232E308" : "4.94065645841247E-324");
    default: {
        std::string digits = std::to_string(1 + rng() % 9);
        while (digits.size() < 34)
            digits += char('0' + rng() % 10);
        return sign + digits + "E" + std::to_string(int(rng() % 630) - 356);
    }
    }
}

// Within the double's range: not finite, zero, or of a magnitude between the
// smallest and the largest double.
bool InDoubleRange(const TDecimal& x) {
    return !x.IsFinite() || x.IsZero() ||
           (!(x.Abs() > MaxMagnitude()) && !(x.Abs() < MinMagnitude()));
}

class Soak {
public:
    Soak(std::string sep, std::uint64_t seed) : FSep(sep), FEngine(sep), FRng(seed) {
        std::discrete_distribution<int> d(Weights.begin(), Weights.end());
        FPick = d;
    }

    // Runs n commands; returns an empty string or the first broken invariant
    // with the commands that led to it.
    std::string Run(long n) {
        for (long i = 0; i < n; ++i) {
            FPrevious = FLast;
            FBeforeExpr = FEngine.ExpressionText();
            FBeforeShown = FormatNumber(FEngine.EntryValue(), FSep);
            FBeforeError = FEngine.Error() != errNone;
            const std::string cmd = Step();
            FRecent.push_back(cmd);
            if (FRecent.size() > 40)
                FRecent.pop_front();
            const std::string broken = Check();
            if (!broken.empty()) {
                std::ostringstream out;
                out << "after command " << i << " (separator \"" << FSep << "\"): " << broken
                    << "\n  display \"" << FEngine.Display() << "\" history \""
                    << FEngine.HistoryLine() << "\"\n  last commands:";
                for (const auto& c : FRecent)
                    out << ' ' << c;
                return out.str();
            }
        }
        return {};
    }

private:
    std::string Step() {
        FLast = TSoakCmd(FPick(FRng));
        std::string name = SoakCmdNames[FLast];
        switch (FLast) {
        case scDigit: {
            const int d = int(FRng() % 10);
            FLastDigit = d;
            FEngine.InputDigit(d);
            return name + std::to_string(d);
        }
        case scDecimal:
            FEngine.InputDecimal();
            break;
        case scOperator: {
            auto op = TCalcOp(1 + FRng() % 4);
            FEngine.SetOperator(op);
            FLastOp = OpSymbol(op);
            return FLastOp;
        }
        case scEquals:
            FEngine.Equals();
            return "=";
        case scSign:
            FEngine.ToggleSign();
            break;
        case scPercent:
            FEngine.Percent();
            return "%";
        case scSqrt:
            FEngine.SquareRoot();
            break;
        case scSquare:
            FEngine.Square();
            break;
        case scReciprocal:
            FEngine.Reciprocal();
            break;
        case scClearEntry:
            FEngine.ClearEntry();
            break;
        case scClear:
            FEngine.Clear();
            break;
        case scClearAll:
            FEngine.ClearAll();
            break;
        case scBackspace:
            FEngine.Backspace();
            break;
        case scMemClear:
            FEngine.MemoryClear();
            break;
        case scMemRecall:
            FEngine.MemoryRecall();
            break;
        case scMemStore:
            FEngine.MemoryStore();
            break;
        case scMemAdd:
            FEngine.MemoryAdd();
            break;
        case scMemSubtract:
            FEngine.MemorySubtract();
            break;
        case scSetValue: {
            const std::string v = RandomValue(FRng);
            TDecimal x;
            if (!ParseNumber(v, ".", x))
                ADD_FAILURE() << "unreadable value " << v;
            FEngine.SetValue(x);
            return "SetValue(" + v + ")";
        }
        case scCount:
            break;
        }
        return name;
    }

    std::string Check() const {
        const TCalcEngine& e = FEngine;
        const std::string d = e.Display();
        const bool error = e.Error() != errNone;
        if (d.empty())
            return "empty display";

        // Typing shows the number as typed, with at most 15 digits.
        if (FLast == scDigit || FLast == scDecimal) {
            std::size_t digits = 0;
            if (error)
                return "typing in the error state";
            if (!IsTypedNumber(d, FSep, digits))
                return "typed display is not a number being typed";
            if (digits > 15)
                return "typed number of more than 15 digits";
        }
        if (FLast == scDigit && EndsEntry(FPrevious) && d != std::to_string(FLastDigit))
            return std::string("a digit after ") + SoakCmdNames[FPrevious] +
                   " did not start a new number";

        // The upper line: after an operator its number, in the double's
        // range, and its symbol; nothing pending in the error state.
        const std::string expr = e.ExpressionText();
        if (error && !expr.empty())
            return "operator pending in the error state";
        if (FLast == scOperator && !error) {
            const std::size_t space = expr.rfind(' ');
            TDecimal acc;
            if (space == std::string::npos || expr.substr(space + 1) != FLastOp)
                return "the operator is not the pending one";
            if (expr.substr(0, space) != "Error" && !ParseNumber(expr.substr(0, space), FSep, acc))
                return "the pending operation's number does not read";
        }
        if (FLast == scEquals && !expr.empty())
            return "\"=\" left an operation pending";

        if (!e.EntryValue().IsFinite())
            return "entry value is not a finite number";
        if (!InDoubleRange(e.EntryValue()))
            return "entry value outside the double's range";

        // A command that fails shows the message of its error.
        if (error && !FBeforeError) {
            const TCalcError expected = FLast == scSqrt ? errInvalidInput : errDivisionByZero;
            if (e.Error() != expected)
                return "error of the wrong kind";
            if (d != ErrorText(expected))
                return "the display does not show the error's message";
        }

        // A value the engine has just shown is the value it goes on with;
        // "=" shows even a number it does not compute with as a result.
        const bool formatted = FLast == scPercent || FLast == scSqrt || FLast == scSquare ||
                               FLast == scReciprocal || (FLast == scMemRecall && e.MemorySet()) ||
                               FLast == scSetValue || FLast == scEquals;
        if (formatted && !error && d.find("Error") == std::string::npos) {
            const TDecimal x = e.EntryValue();
            if (FormatNumber(x, FSep) != d)
                return "shown value is not the entry value: " + FormatNumber(x, FSep);
            // The rounded display reads back close to the kept value: within
            // half a unit of the 15th digit.
            TDecimal shown;
            if (!ParseNumber(d, FSep, shown))
                return "shown value does not read";
            if (!x.IsZero() && (shown - x).Abs() > x.Abs() * TDecimal::FromString("5E-15"))
                return "shown value is not the kept value rounded";
        }

        const std::string& h = e.HistoryLine();
        const bool completes = FLast == scEquals || FLast == scPercent || FLast == scSqrt ||
                               FLast == scSquare || FLast == scReciprocal;
        if (!h.empty()) {
            if (!completes)
                return "history line from an operation that completes none";
            if (error)
                return "history line in the error state";
            if (!EndsWith(h, " = " + d))
                return "history line does not end with the shown result";
            // "=" computes with the pending operation's left operand, or
            // repeats the last one on the number that was shown.
            const std::string left = (FBeforeExpr.empty() ? FBeforeShown : FBeforeExpr) + " ";
            if (FLast == scEquals && !StartsWith(h, left))
                return "\"=\" did not take the shown number or the pending operation";
            const bool formOk = FLast == scEquals
                                    ? IsOperationLine(h.substr(left.size()), FBeforeExpr.empty())
                                : FLast == scPercent ? h.find(" % = ") != std::string::npos
                                : FLast == scSqrt    ? StartsWith(h, "raíz(")
                                : FLast == scSquare  ? StartsWith(h, "sqr(")
                                                     : StartsWith(h, "1/(");
            if (!formOk)
                return "history line of the wrong form";
        } else if (completes && !error) {
            // Square, percent and the others complete whenever no error stops them.
            if (FLast != scEquals && !FBeforeError)
                return "completed operation without a history line";
        }
        return {};
    }

    // Commands after which the next digit starts a new number.
    static bool EndsEntry(TSoakCmd cmd) {
        switch (cmd) {
        case scOperator:
        case scEquals:
        case scPercent:
        case scSqrt:
        case scSquare:
        case scReciprocal:
        case scClearEntry:
        case scClear:
        case scClearAll:
        case scMemStore:
        case scMemAdd:
        case scMemSubtract:
        case scSetValue:
            return true;
        default:
            return false;
        }
    }

    std::string FSep;
    TCalcEngine FEngine;
    std::mt19937_64 FRng;
    std::discrete_distribution<int> FPick;
    TSoakCmd FLast = scClear;
    // The command before the last one, and what was shown before the last one.
    TSoakCmd FPrevious = scClear;
    int FLastDigit = 0;
    std::string FLastOp;
    std::string FBeforeExpr;
    std::string FBeforeShown;
    bool FBeforeError = false;
    std::deque<std::string> FRecent;
};

TEST(EngineSoak, RandomCommandsKeepTheInvariants) {
    const long n = EnvLong("CALC_SOAK_COMMANDS", 10000000) / 3;
    const auto seed = std::uint64_t(EnvLong("CALC_SOAK_SEED", 20240601));
    for (const std::string sep : {".", ",", "\u066B"}) {
        Soak soak(sep, seed);
        const std::string broken = soak.Run(n);
        EXPECT_TRUE(broken.empty()) << broken << "\n  seed " << seed;
    }
}

} // namespace
