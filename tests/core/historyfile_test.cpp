// The history text file: the lines as shown, CR LF after each, UTF-8 without
// a byte-order mark.
#include "coreutil.h"
#include "historyfile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(HistoryFile, WritesCrLfLinesWithoutBom) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("h.txt");
    EXPECT_TRUE(WriteHistoryFile(path, {"1 + 1 = 2", "2 * 3 = 6"}).Ok());
    EXPECT_EQ(ReadFileBytes(path), QByteArray("1 + 1 = 2\r\n2 * 3 = 6\r\n"));
    // Replaces the whole file; text outside ASCII as UTF-8.
    EXPECT_TRUE(WriteHistoryFile(path, {QString::fromUtf8("1\u202f234 = 1\u202f234")}).Ok());
    EXPECT_EQ(ReadFileBytes(path), QByteArray("1\xe2\x80\xaf"
                                              "234 = 1\xe2\x80\xaf"
                                              "234\r\n"));
    // A folder in the way: the failure's text comes back, nothing is written.
    for (const QString& path : {dir.path(), dir.filePath("no/such/folder/h.txt")}) {
        const TSaveResult saved = WriteHistoryFile(path, {"x"});
        EXPECT_FALSE(saved.Ok());
        EXPECT_NE(saved.Error(), "");
    }
}

} // namespace
