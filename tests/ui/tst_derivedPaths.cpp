/*
 * Checks the path helpers of DerivedPaths, called as plain functions on std::string, so no
 * application object and no real file is needed. derive_data() lists one source path per row with
 * the seven strings expected from it; derive() fetches the path, calls seven helpers and compares
 * each result with its column. A second test covers Extension(), which has no column of its own.
 */
#include "ui/derivedPaths.h"

#include <QTest>

class TestDerivedPaths : public QObject
{
    Q_OBJECT
private slots:
    // Values are streamed in the order in which the columns were added, because QTest fills a row
    // by position. A new column therefore needs a value at the same place in every row.
    void derive_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("lowerExtension");
        QTest::addColumn<QString>("withM2v");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("bareFolder");
        QTest::addColumn<QString>("remuxed");
        QTest::addColumn<QString>("cellTimes");

        QTest::newRow("DVD source") << "/movies/VTS_01_1.VOB"
                                    << ".vob"
                                    << "/movies/VTS_01_1.m2v"
                                    << "/movies/"
                                    << "VTS_01_1.VOB"
                                    << "/movies"
                                    << "/movies/remuxedVTS_01_1.VOB"
                                    << "/movies/CellTimes.txt";
        // Only the extension is lowered, and only for lowerExtension: Clip.MPEG gives .mpeg there,
        // while fileName still gives Clip.MPEG.
        QTest::newRow("letters kept") << "/cap/Clip.MPEG"
                                      << ".mpeg"
                                      << "/cap/Clip.m2v"
                                      << "/cap/"
                                      << "Clip.MPEG"
                                      << "/cap"
                                      << "/cap/remuxedClip.VOB"
                                      << "/cap/CellTimes.txt";
        // A source that is already .m2v maps to itself in withM2v, so a caller can get its input
        // back as the output path.
        QTest::newRow("stream") << "/movies/movie.m2v"
                                << ".m2v"
                                << "/movies/movie.m2v"
                                << "/movies/"
                                << "movie.m2v"
                                << "/movies"
                                << "/movies/remuxedmovie.VOB"
                                << "/movies/CellTimes.txt";
        // In the root the bare folder stays "/": dropping that slash would give the empty string,
        // which is the answer for a path without any folder.
        QTest::newRow("root folder") << "/VTS_01_1.VOB"
                                     << ".vob"
                                     << "/VTS_01_1.m2v"
                                     << "/"
                                     << "VTS_01_1.VOB"
                                     << "/"
                                     << "/remuxedVTS_01_1.VOB"
                                     << "/CellTimes.txt";
        QTest::newRow("no extension") << "/a/movie"
                                      << ""
                                      << "/a/movie.m2v"
                                      << "/a/"
                                      << "movie"
                                      << "/a"
                                      << "/a/remuxedmovie.VOB"
                                      << "/a/CellTimes.txt";
        // The dot belongs to the folder, so it must not count as the start of an extension;
        // otherwise withM2v would cut the path down to /a.m2v.
        QTest::newRow("dot in a folder name") << "/a.b/movie"
                                              << ""
                                              << "/a.b/movie.m2v"
                                              << "/a.b/"
                                              << "movie"
                                              << "/a.b"
                                              << "/a.b/remuxedmovie.VOB"
                                              << "/a.b/CellTimes.txt";
        // Only the last dot starts the extension: x.part.vob becomes x.part.m2v, and the remuxed
        // name keeps x.part.
        QTest::newRow("two dots") << "/a/x.part.vob"
                                  << ".vob"
                                  << "/a/x.part.m2v"
                                  << "/a/"
                                  << "x.part.vob"
                                  << "/a"
                                  << "/a/remuxedx.part.VOB"
                                  << "/a/CellTimes.txt";
        // Without a slash both folder columns are empty rather than "./" or "/", so the derived
        // names stay relative.
        QTest::newRow("bare name") << "movie.vob"
                                   << ".vob"
                                   << "movie.m2v"
                                   << ""
                                   << "movie.vob"
                                   << ""
                                   << "remuxedmovie.VOB"
                                   << "CellTimes.txt";
        QTest::newRow("non-ASCII") << QString::fromUtf8("/vidéos/été.VOB") << ".vob"
                                   << QString::fromUtf8("/vidéos/été.m2v") << QString::fromUtf8("/vidéos/")
                                   << QString::fromUtf8("été.VOB") << QString::fromUtf8("/vidéos")
                                   << QString::fromUtf8("/vidéos/remuxedété.VOB")
                                   << QString::fromUtf8("/vidéos/CellTimes.txt");
    }
    void derive()
    {
        QFETCH(QString, path);
        const std::string p = path.toStdString();
        // QString and std::string convert to each other as UTF-8, so the accented row passes
        // through both directions unchanged.
        auto q = [](const std::string &s) { return QString::fromStdString(s); };
        QTEST(q(DerivedPaths::LowerExtension(p)), "lowerExtension");
        QTEST(q(DerivedPaths::WithExtension(p, ".m2v")), "withM2v");
        QTEST(q(DerivedPaths::Folder(p)), "folder");
        QTEST(q(DerivedPaths::FileName(p)), "fileName");
        QTEST(q(DerivedPaths::BareFolder(p)), "bareFolder");
        QTEST(q(DerivedPaths::RemuxedName(p)), "remuxed");
        QTEST(q(DerivedPaths::CellTimesPath(p)), "cellTimes");
    }

    void extensionKeepsItsLetters()
    {
        // Unlike LowerExtension(), this helper returns the letters as they were written, with the
        // dot.
        QCOMPARE(DerivedPaths::Extension("/a/Clip.MPEG"), std::string(".MPEG"));
    }
};

QTEST_APPLESS_MAIN(TestDerivedPaths)
#include "tst_derivedPaths.moc"
