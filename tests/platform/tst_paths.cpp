/*
 * Splits sample paths with the four Extract functions of Paths, then checks ChangeFileExt with
 * fixed calls. Each row of parts_data() gives parts() one path and the four pieces expected from
 * it. The checks work on text alone, as none of the paths is created first.
 */
#include "platform/paths.h"

#include <QTest>

class TestPaths : public QObject
{
    Q_OBJECT
private slots:
    void parts_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("dir");
        QTest::addColumn<QString>("dirWithSlash");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("ext");
        // clang-format off
        QTest::newRow("nested") << "/a/b.vob" << "/a" << "/a/" << "b.vob" << ".vob";
        // The one row where the folder keeps its slash: without it the result would be empty, as
        // for a bare name.
        QTest::newRow("root") << "/b.vob" << "/" << "/" << "b.vob" << ".vob";
        QTest::newRow("bare name") << "b.vob" << "" << "" << "b.vob" << ".vob";
        QTest::newRow("no extension") << "/opt/quillfen" << "/opt" << "/opt/" << "quillfen" << "";
        // The last dot belongs to the folder, so the search must stop at the slash; otherwise the
        // extension would be ".b/c".
        QTest::newRow("dot in folder") << "/a.b/c" << "/a.b" << "/a.b/" << "c" << "";
        QTest::newRow("two dots") << "/x/a.tar.gz" << "/x" << "/x/" << "a.tar.gz" << ".gz";
        // clang-format on
    }
    void parts()
    {
        QFETCH(QString, path);
        const std::string p = path.toStdString();
        QFETCH(QString, dir);
        QFETCH(QString, dirWithSlash);
        QFETCH(QString, name);
        QFETCH(QString, ext);
        QCOMPARE(QString::fromStdString(Paths::ExtractFileDir(p)), dir);
        QCOMPARE(QString::fromStdString(Paths::ExtractFilePath(p)), dirWithSlash);
        QCOMPARE(QString::fromStdString(Paths::ExtractFileName(p)), name);
        QCOMPARE(QString::fromStdString(Paths::ExtractFileExt(p)), ext);
    }

    void changeFileExt()
    {
        QCOMPARE(Paths::ChangeFileExt("/opt/quillfen", ".ini"), std::string("/opt/quillfen.ini"));
        QCOMPARE(Paths::ChangeFileExt("/opt/q.exe", ".log"), std::string("/opt/q.log"));
        // Cutting at the last dot of the whole path would give "/a.log".
        QCOMPARE(Paths::ChangeFileExt("/a.b/q", ".log"), std::string("/a.b/q.log"));
    }
};

QTEST_APPLESS_MAIN(TestPaths)
#include "tst_paths.moc"
