#include "testutil.h"

#include <QDir>

QString TestArtifactDir() {
    QString dir = qEnvironmentVariable("CALC_TEST_ARTIFACTS");
    if (dir.isEmpty())
        dir = QDir::tempPath() + QStringLiteral("/calc-test-artifacts");
    QDir().mkpath(dir);
    return dir;
}
