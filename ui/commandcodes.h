// The command codes of the keypad and the keyboard; the engine operation each
// one runs is the .Call column of the key table in keys.cpp.
#pragma once

enum : int {
    cmdDigit0 = 0,
    cmdDigit9 = 9,
    cmdDecimal = 100,
    cmdAdd = 101,
    cmdSubtract = 102,
    cmdMultiply = 103,
    cmdDivide = 104,
    cmdEquals = 105,
    cmdSign = 106,
    cmdPercent = 107,
    cmdSqrt = 108,
    cmdSquare = 109,
    cmdReciprocal = 110,
    cmdClearEntry = 111,
    cmdClear = 112,
    cmdClearAll = 113,
    cmdBackspace = 114,
    cmdDoubleZero = 115,
    cmdTripleZero = 116,
    cmdMemClear = 120,
    cmdMemRecall = 121,
    cmdMemStore = 122,
    cmdMemAdd = 123,
    cmdMemSubtract = 124,
};
