// Cost of the number texts and of the engine's commands, each beside the
// same work done with binary doubles (double_reference.h, the engine as it
// was) in the same run. The C library's printf and QLocale's parser run
// beside them as yardsticks.
#include "double_reference.h"
#include "numbertext.h"
#include "ucalcengine.h"

#include <benchmark/benchmark.h>

#include <QLocale>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

namespace {

// The fixed seed gives every benchmark in a run the same values. The wide exponents bring both
// fixed and scientific texts into the mix.
std::vector<double> RandomDoubles(std::size_t n) {
    std::mt19937_64 rng(42);
    std::uniform_real_distribution<double> mantissa(-10.0, 10.0);
    std::uniform_int_distribution<int> exponent(-30, 30);
    std::vector<double> values(n);
    for (double& v : values)
        v = mantissa(rng) * std::pow(10.0, exponent(rng));
    return values;
}

// The same numbers as decimals, read from the doubles' shortest texts.
std::vector<TDecimal> RandomDecimals(std::size_t n) {
    std::vector<TDecimal> values;
    for (double v : RandomDoubles(n)) {
        char buf[32];
        // Without a format or precision, std::to_chars writes the shortest text that reads back as
        // the same double, at most 24 characters, so 32 are enough.
        const auto res = std::to_chars(buf, buf + sizeof buf, v);
        values.push_back(TDecimal::FromString(std::string(buf, res.ptr)));
    }
    return values;
}

// Both the grouping of the texts and their parsing have to use this one format.
TNumberFormat English() {
    TNumberFormat f;
    f.Decimal = QStringLiteral(".");
    f.Thousands = QStringLiteral(",");
    return f;
}

void BM_FormatNumber(benchmark::State& state) {
    // The inputs are built before the loop, so their cost is not timed.
    const auto values = RandomDecimals(4096);
    std::size_t i = 0;
    for (auto _ : state) {
        // The index wraps with a mask, which works because 4096 is a power of two; the size and
        // the mask must change together. DoNotOptimize keeps the compiler from dropping a call
        // whose result is unused.
        benchmark::DoNotOptimize(FormatNumber(values[i++ & 4095]));
    }
}
BENCHMARK(BM_FormatNumber);

void BM_FormatNumberDouble(benchmark::State& state) {
    const auto values = RandomDoubles(4096);
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(DoubleReference::FormatNumber(values[i++ & 4095]));
    }
}
BENCHMARK(BM_FormatNumberDouble);

void BM_SnprintfBaseline(benchmark::State& state) {
    const auto values = RandomDoubles(4096);
    std::size_t i = 0;
    char buf[64];
    for (auto _ : state) {
        // 14 decimals in scientific form are the same 15 significant digits that
        // DoubleReference::FormatNumber asks for.
        benchmark::DoNotOptimize(std::snprintf(buf, sizeof buf, "%.14e", values[i++ & 4095]));
        // Makes the compiler treat the contents of buf as read, so writing them cannot be skipped.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_SnprintfBaseline);

// The decimal formatter writes these texts for both engines' parsers, so the two read identical
// input.
std::vector<std::string> PlainTexts() {
    std::vector<std::string> texts;
    for (const TDecimal& v : RandomDecimals(4096))
        texts.push_back(FormatNumber(v));
    return texts;
}

void BM_ParseNumber(benchmark::State& state) {
    const auto texts = PlainTexts();
    std::size_t i = 0;
    TDecimal v;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ParseNumber(texts[i++ & 4095], ".", v));
    }
}
BENCHMARK(BM_ParseNumber);

void BM_ParseNumberDouble(benchmark::State& state) {
    const auto texts = PlainTexts();
    std::size_t i = 0;
    double v = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(DoubleReference::ParseNumber(texts[i++ & 4095], ".", v));
    }
}
BENCHMARK(BM_ParseNumberDouble);

// Adds the thousands separators to the plain texts, for the two parsers that accept grouped
// numbers.
std::vector<QString> GroupedTexts(const TNumberFormat& format) {
    std::vector<QString> texts;
    for (const std::string& t : PlainTexts())
        texts.push_back(GroupThousands(QString::fromStdString(t), format));
    return texts;
}

void BM_TryParseNumber(benchmark::State& state) {
    const TNumberFormat format = English();
    const auto texts = GroupedTexts(format);
    std::size_t i = 0;
    TDecimal v;
    for (auto _ : state) {
        benchmark::DoNotOptimize(TryParseNumber(texts[i++ & 4095], v, format));
    }
}
BENCHMARK(BM_TryParseNumber);

void BM_QLocaleParseBaseline(benchmark::State& state) {
    const auto texts = GroupedTexts(English());
    // This locale uses the same point and comma as English(), so both parsers can read the same
    // texts.
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    std::size_t i = 0;
    bool ok = false;
    for (auto _ : state) {
        benchmark::DoNotOptimize(english.toDouble(texts[i++ & 4095], &ok));
    }
}
BENCHMARK(BM_QLocaleParseBaseline);

void BM_GroupNumbersInText(benchmark::State& state) {
    const TNumberFormat format = English();
    // One fixed line with three numbers long enough to be grouped, two of them with decimals.
    const QString line = QStringLiteral("12345.6789 * 1234567 = 15241567872.6263");
    for (auto _ : state) {
        benchmark::DoNotOptimize(GroupNumbersInText(line, format));
    }
}
BENCHMARK(BM_GroupNumbersInText);

// A long random sequence of keys, as a user would press them, one command per
// iteration; the same keys drive the decimal engine and the double one.
template <class Engine> void EngineCommands(benchmark::State& state) {
    // A fixed seed gives each engine type the same keys in the same order.
    std::mt19937 rng(1);
    // The weights add up to 100, so each is a percentage, and their positions are the case numbers
    // below: 60 digits in 100 keys, 12 operators, 6 equals. A weight added or moved needs its case
    // changed too.
    std::discrete_distribution<int> kind({60, 4, 12, 6, 2, 2, 2, 2, 2, 2, 1, 1, 2, 1, 1});
    std::uniform_int_distribution<int> digit(0, 9);
    // The 65,536 keys are drawn beforehand to keep the random generator out of the timing. The
    // mask 0xFFFF in the loop depends on this size.
    std::vector<std::pair<int, int>> keys(1 << 16);
    for (auto& k : keys)
        k = {kind(rng), digit(rng)};

    // One engine serves all iterations, so its state carries over from key to key, also when the
    // sequence starts again.
    Engine e;
    std::size_t i = 0;
    for (auto _ : state) {
        const auto [k, arg] = keys[i++ & 0xFFFF];
        switch (k) {
        case 0:
            e.InputDigit(arg);
            break;
        case 1:
            e.InputDecimal();
            break;
        case 2:
            // The digit 0 to 9 folds into 1 to 4: 7 gives 1 + 3 = 4. The first two values come up
            // three times in ten each, the last two twice.
            e.SetOperator(static_cast<TCalcOp>(1 + arg % 4));
            break;
        case 3:
            e.Equals();
            break;
        case 4:
            e.ToggleSign();
            break;
        case 5:
            e.Percent();
            break;
        case 6:
            e.SquareRoot();
            break;
        case 7:
            e.Square();
            break;
        case 8:
            e.Reciprocal();
            break;
        case 9:
            e.Backspace();
            break;
        case 10:
            e.ClearEntry();
            break;
        case 11:
            e.Clear();
            break;
        case 12:
            e.MemoryAdd();
            break;
        case 13:
            e.MemoryRecall();
            break;
        // Kind 14, the last weight, lands here.
        default:
            e.MemoryStore();
            break;
        }
        // Uses the display after every command, so that the work behind it counts as needed.
        benchmark::DoNotOptimize(e.Display().data());
    }
}

void BM_EngineCommands(benchmark::State& state) {
    EngineCommands<TCalcEngine>(state);
}
BENCHMARK(BM_EngineCommands);

void BM_EngineCommandsDouble(benchmark::State& state) {
    EngineCommands<DoubleReference::TCalcEngine>(state);
}
BENCHMARK(BM_EngineCommandsDouble);

} // namespace

// Supplies main(), which runs the benchmarks registered above.
BENCHMARK_MAIN();
