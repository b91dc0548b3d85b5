// One main for every test executable: widgets need a QApplication, and tests
// never open real windows nor touch the user's settings: windows keep their
// places in a settings folder of the run, removed at the end.
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    QTemporaryDir ajustes;
    setenv("XDG_CONFIG_HOME", QFile::encodeName(ajustes.path()).constData(), 1);
    // A test may ask for a screen of a given size ("1366x768").
    QTemporaryDir telas;
    if (const char* tamanho = std::getenv("KORVA_TEST_SCREEN")) {
        int w = 0, h = 0;
        if (std::sscanf(tamanho, "%dx%d", &w, &h) == 2) {
            QFile config(telas.filePath(QStringLiteral("tela.json")));
            config.open(QIODevice::WriteOnly);
            config.write(QStringLiteral(R"({"screens":[{"name":"tela","x":0,"y":0,"width":%1,"height":%2,)"
                                        R"("logicalDpiX":96,"logicalDpiY":96,"dpr":1}]})")
                             .arg(w)
                             .arg(h)
                             .toUtf8());
            config.close();
            setenv("QT_QPA_PLATFORM", QFile::encodeName("offscreen:configfile=" + config.fileName()).constData(), 1);
        }
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
