/*
 * Checks the settings file class for reading, rewriting and failing. The read tests put raw bytes
 * on disk, load them and ask for one key. The write tests load a file, set keys in memory and
 * compare the bytes on disk after UpdateFile, since nothing is expected there before that call.
 * The failure tests make the write impossible in several ways and check the exception type, and
 * where a file or folder exists, also what is left in it.
 */
#include "platform/errors.h"
#include "platform/inifile.h"
#include "support/core/files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestIniFile : public QObject
{
    Q_OBJECT
private slots:
    void read_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");

        // Has to be the same text as the literal default that read() passes to ReadString, or the
        // rows for missing keys would fail.
        const QString def = QStringLiteral("<default>");
        QTest::newRow("plain") << QByteArray("[software path]\r\ndemuxing=/t/bbdmux\r\n") << "software path"
                               << "demuxing"
                               << "/t/bbdmux";
        QTest::newRow("LF line ends") << QByteArray("[a]\nx=1\ny=2\n") << "a"
                                      << "y"
                                      << "2";
        // A lone CR ends a line too, so CR LF, LF and CR files all read alike.
        QTest::newRow("CR line ends") << QByteArray("[a]\rx=1\ry=2\r") << "a"
                                      << "y"
                                      << "2";
        QTest::newRow("no final line end") << QByteArray("[a]\r\nx=1") << "a"
                                           << "x"
                                           << "1";
        // Blanks and tabs are cut at both ends of key and value, but the blank inside "bb dmux"
        // belongs to the value and stays.
        QTest::newRow("blanks around key and value")
            << QByteArray("[software path]\r\n  demuxing  =  /t/bb dmux  \t \r\n") << "software path"
            << "demuxing"
            << "/t/bb dmux";
        QTest::newRow("section and key in capitals")
            << QByteArray("[SOFTWARE Path]\r\nDEMUXING=/t/x\r\n") << "software path"
            << "demuxing"
            << "/t/x";
        QTest::newRow("section name trimmed")
            << QByteArray("  [  various ]  \r\nstandard=NTSC\r\n") << "various"
            << "standard"
            << "NTSC";
        // A key that is present with nothing after "=" gives an empty string. The default is only
        // for keys that are absent.
        QTest::newRow("empty value is not the default") << QByteArray("[a]\r\nx=\r\n") << "a"
                                                        << "x"
                                                        << "";
        QTest::newRow("blank value is empty") << QByteArray("[a]\r\nx =   \r\n") << "a"
                                              << "x"
                                              << "";
        QTest::newRow("missing key") << QByteArray("[a]\r\ny=1\r\n") << "a"
                                     << "x" << def;
        QTest::newRow("missing section") << QByteArray("[b]\r\nx=1\r\n") << "a"
                                         << "x" << def;
        QTest::newRow("empty file") << QByteArray() << "a"
                                    << "x" << def;
        QTest::newRow("comment") << QByteArray("[a]\r\n;x=1\r\n") << "a"
                                 << "x" << def;
        QTest::newRow("indented comment") << QByteArray("[a]\r\n   ; x=1\r\n") << "a"
                                          << "x" << def;
        // A key above the first section header belongs to no section, so asking for it under the
        // section that follows gives the default.
        QTest::newRow("before the first section") << QByteArray("x=1\r\n[a]\r\n") << "a"
                                                  << "x" << def;
        QTest::newRow("key of another section") << QByteArray("[a]\r\n[b]\r\nx=1\r\n") << "a"
                                                << "x" << def;
        // Key names are compared without regard to case, so "X" repeats "x", and the earlier line
        // wins.
        QTest::newRow("first of two keys") << QByteArray("[a]\r\nx=1\r\nX=2\r\n") << "a"
                                           << "x"
                                           << "1";
        // The line is split at its first "=" only: "x = p=q " gives key "x" and value "p=q" once
        // the blanks are trimmed.
        QTest::newRow("value holding =") << QByteArray("[a]\r\nx = p=q \r\n") << "a"
                                         << "x"
                                         << "p=q";
        QTest::newRow("line without = is no key") << QByteArray("[a]\r\nx\r\n") << "a"
                                                  << "x" << def;
        QTest::newRow("empty lines between") << QByteArray("\r\n[a]\r\n\r\n\r\nx=1\r\n\r\n") << "a"
                                             << "x"
                                             << "1";
        // The header and the requested name differ in the case of every letter, accented ones
        // included, so folding ASCII letters alone would not find the section.
        QTest::newRow("non-ASCII name in other case")
            << QByteArray("[\xc3\x89t\xc3\xa9]\r\nx=1\r\n") << QString::fromUtf8("\xc3\xa9T\xc3\x89") << "x"
            << "1";
        QTest::newRow("UTF-8 value") << QByteArray("[a]\r\nx=/home/j\xc3\xa9r\xc3\xb4me/bbdmux\r\n") << "a"
                                     << "x" << QString::fromUtf8("/home/j\xc3\xa9r\xc3\xb4me/bbdmux");
    }
    void read()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        // A new folder for each row, so no row sees a file left by another.
        QTemporaryDir dir;
        const QString path = dir.filePath("q.ini");
        writeFile(path, text);
        const TMemIniFile ini(path.toStdString());
        QCOMPARE(
            QString::fromStdString(ini.ReadString(section.toStdString(), key.toStdString(), "<default>")),
            expected);
    }

    // Names that are not UTF-8 match only themselves, not every other such name.
    void namesThatAreNotUtf8()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("q.ini");
        // Neither byte is valid UTF-8. If both names were decoded with a replacement character
        // before being compared, they would become equal, and the request for the second section
        // would return "1" from the first.
        writeFile(path, "[\xff]\r\nx=1\r\n[\xfe]\r\nx=2\r\n");
        const TMemIniFile ini(path.toStdString());
        QCOMPARE(ini.ReadString("\xfe", "x", "d"), std::string("2"));
        QCOMPARE(ini.ReadString("\xff", "x", "d"), std::string("1"));
        QCOMPARE(ini.ReadString("\xfd", "x", "d"), std::string("d"));
    }

    void missingFileStartsEmpty()
    {
        QTemporaryDir dir;
        const TMemIniFile ini(dir.filePath("none.ini").toStdString());
        QCOMPARE(ini.ReadString("software path", "demuxing", "d"), std::string("d"));
        QCOMPARE(ini.Text(), std::string());
        // Loading alone must not create the file.
        QVERIFY(!QFile::exists(dir.filePath("none.ini")));
    }

    void unreadableFileRaises()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("q.ini");
        // A folder under the file's name makes opening fail for every user, whereas removed
        // permission bits would not stop root. The case also shows that a path that exists but
        // cannot be read raises, unlike a missing one.
        QVERIFY(QDir(dir.path()).mkdir("q.ini"));
        QVERIFY_THROWS_EXCEPTION(EFOpenError, TMemIniFile(path.toStdString()));
    }

    void write_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");

        // The null array tells write() to create no file at all; an array that is empty but not
        // null would be written out as an empty file.
        QTest::newRow("new file") << QByteArray()
                                  << QByteArray(
                                         "[software path]\r\ndemuxing=/d\r\nmuxing=/m\r\nauthoring=/a\r\n\r\n"
                                         "[various]\r\nstandard=PAL\r\n\r\n");
        QTest::newRow("same keys rewritten in place")
            << QByteArray("[software path]\r\ndemuxing=old\r\nmuxing=old\r\nauthoring=old\r\n\r\n"
                          "[various]\r\nstandard=NTSC\r\n\r\n")
            << QByteArray("[software path]\r\ndemuxing=/d\r\nmuxing=/m\r\nauthoring=/a\r\n\r\n"
                          "[various]\r\nstandard=PAL\r\n\r\n");
        // Unknown sections and keys stay in their places; comments, blank lines and the blanks
        // around "=" go; a known key keeps its place and takes the name as written.
        QTest::newRow("unknown keys, comments, odd case and spaces")
            << QByteArray("; my settings\r\ntop=1\r\n[Various]\r\n  Standard = NTSC \r\nextra = 1\r\n\r\n"
                          "[other]\r\n; note\r\nkey=v\r\nplain line\r\n[SOFTWARE PATH]\r\nMuxing = /old\r\n")
            << QByteArray("[Various]\r\nstandard=PAL\r\nextra=1\r\n\r\n"
                          "[other]\r\nkey=v\r\nplain line\r\n\r\n"
                          "[SOFTWARE PATH]\r\nmuxing=/m\r\ndemuxing=/d\r\nauthoring=/a\r\n\r\n");
        // The section already in the file keeps its place at the top and the new one is added
        // after it, although write() sets the keys of "software path" first.
        QTest::newRow("LF file comes back CR LF")
            << QByteArray("[various]\nstandard=NTSC\n")
            << QByteArray("[various]\r\nstandard=PAL\r\n\r\n"
                          "[software path]\r\ndemuxing=/d\r\nmuxing=/m\r\n"
                          "authoring=/a\r\n\r\n");
    }
    void write()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        QTemporaryDir dir;
        const QString path = dir.filePath("q.ini");
        if (!before.isNull())
            writeFile(path, before);
        TMemIniFile ini(path.toStdString());
        // New keys are appended in the order of these calls, which the expected texts rely on. In
        // the row with odd case and spaces, muxing is already in the file and stays first, then
        // demuxing and authoring follow.
        ini.WriteString("software path", "demuxing", "/d");
        ini.WriteString("software path", "muxing", "/m");
        ini.WriteString("software path", "authoring", "/a");
        ini.WriteString("various", "standard", "PAL");
        ini.UpdateFile();
        // Compared as bytes, so the CR LF ends and the blank line after each section are checked
        // as well.
        QCOMPARE(readFile(path), after);
        // What was written reads back the same.
        const TMemIniFile again(path.toStdString());
        QCOMPARE(again.ReadString("software path", "demuxing", ""), std::string("/d"));
        QCOMPARE(again.ReadString("various", "standard", ""), std::string("PAL"));
        // Loading the written file must give the text held in memory, so a further save would
        // change nothing.
        QCOMPARE(again.Text(), ini.Text());
    }

    void failedWriteKeepsEarlierFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("q.ini");
        const QByteArray earlier("[various]\r\nstandard=NTSC\r\n\r\n");
        writeFile(path, earlier);
        TMemIniFile ini(path.toStdString());
        // The value alone is 4096 bytes long, far more than the limit of 64 set below, so the new
        // text cannot be written in full.
        ini.WriteString("software path", "demuxing", QByteArray(4096, 'x').toStdString());
        {
            // The limit ends with this block, before the file is read back and the folder is
            // listed.
            const FileSizeLimit limit(64);
            QVERIFY_THROWS_EXCEPTION(EFCreateError, ini.UpdateFile());
        }
        QCOMPARE(readFile(path), earlier);
        // Hidden files are listed too, so a partly written temporary file left beside the settings
        // file would show up here.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"q.ini"});
    }

    // A folder in which the user may not create files: a writable file there is written in
    // place; without one the write is refused.
    void folderForbidsNewFiles_data()
    {
        QTest::addColumn<bool>("fileThere");
        QTest::newRow("a writable file there: written in place") << true;
        QTest::newRow("no file yet: refused") << false;
    }
    void folderForbidsNewFiles()
    {
        QFETCH(bool, fileThere);
        QTemporaryDir dir;
        const QString folder = dir.filePath("locked");
        const QString path = folder + "/q.ini";
        QVERIFY(QDir().mkpath(folder));
        if (fileThere)
            writeFile(path, "[various]\r\nstandard=NTSC\r\n\r\n");
        // Loaded while the folder still has its normal permissions; only the write below runs with
        // them reduced.
        TMemIniFile ini(path.toStdString());
        ini.WriteString("various", "standard", "PAL");
        const QFile::Permissions open = QFile::permissions(folder);
        // Qt has separate owner and user flags, but on Unix both stand for the same write bit when
        // permissions are set. Both have to be cleared, or the bit would stay.
        QVERIFY(QFile::setPermissions(folder, open & ~(QFile::WriteOwner | QFile::WriteUser)));
        // The outcome is only noted here and compared later. A failing QCOMPARE returns from the
        // function at once, which would leave the folder locked.
        bool refused = false;
        {
            const PermissionBitsBind bind;
            try {
                ini.UpdateFile();
            } catch (const EFCreateError &) {
                refused = true;
            }
        }
        // Restored ahead of the remaining checks, so the temporary folder can be cleaned up even
        // if one of them fails.
        QVERIFY(QFile::setPermissions(folder, open));
        QCOMPARE(refused, !fileThere);
        // Writing in place must leave the settings file alone in the folder, and a refused write
        // must leave the folder empty.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden),
                 fileThere ? QStringList{"q.ini"} : QStringList{});
        if (fileThere)
            QCOMPARE(readFile(path), QByteArray("[various]\r\nstandard=PAL\r\n\r\n"));
    }

    void unwritableFileRaises()
    {
        QTemporaryDir dir;
        // The constructor accepts a path whose folders do not exist and starts empty. The error is
        // due only when UpdateFile tries to write.
        TMemIniFile ini(dir.filePath("no/such/folder/q.ini").toStdString());
        ini.WriteString("a", "x", "1");
        try {
            ini.UpdateFile();
            // Reached only if UpdateFile returns normally; without it the test would pass when
            // nothing is thrown.
            QFAIL("no error");
        } catch (const EFCreateError &error) {
            // Only the start of the message is compared, up to the path of the temporary folder,
            // so the rest of its wording is not fixed by this test.
            QVERIFY(QString::fromUtf8(error.what()).startsWith("Cannot create file \"" + dir.path()));
        }
    }
};

// Runs the tests without creating an application object, so code tested here must not need one or
// its event loop.
QTEST_APPLESS_MAIN(TestIniFile)
#include "tst_inifile.moc"
