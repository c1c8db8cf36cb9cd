// Test main: an offscreen QApplication, es_AR regional formats, GoogleTest.
#include <gtest/gtest.h>

#include <QApplication>

#include "core/regional.h"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Brisolvek"));
    Regional::fijar(Regional::es_AR());
    return RUN_ALL_TESTS();
}
