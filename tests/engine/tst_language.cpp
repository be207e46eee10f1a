#include "engine/language.h"

#include <QtTest>

class TestLanguage : public QObject
{
    Q_OBJECT

private slots:
    // Every message is in the table and loads; a few texts checked byte for byte.
    void everyMessageLoads()
    {
        for (int i = 0; i < MsgCount; ++i) {
            const std::string text = Msg(static_cast<MsgId>(i));
            QVERIFY2(!text.empty(), MsgName(static_cast<MsgId>(i)));
            // Line breaks are CR LF only.
            for (size_t p = 0; p < text.size(); ++p) {
                if (text[p] == '\n')
                    QVERIFY2(p > 0 && text[p - 1] == '\r', MsgName(static_cast<MsgId>(i)));
                if (text[p] == '\r')
                    QVERIFY2(p + 1 < text.size() && text[p + 1] == '\n', MsgName(static_cast<MsgId>(i)));
            }
        }
    }

    void exactTexts_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("fileDoesntExist")
            << int(msg_fileDoesntExist) << QByteArray(" file doesn't exists !\r\nThis task will abort.");
        QTest::newRow("commandFailed")
            << int(msg_commandFailed) << QByteArray("The following command line execution failed !");
        QTest::newRow("degree sign") << int(msg_newTaskStarted)
                                     << QByteArray("New Task started, task N\xC2\xB0 ");
        QTest::newRow("leading blanks")
            << int(msg_allTasksFinished) << QByteArray("      ---   All Tasks finished !!!   ---");
        QTest::newRow("done") << int(msg_done) << QByteArray("Done ");
        QTest::newRow("after") << int(msg_after) << QByteArray("after ");
        QTest::newRow("deleted") << int(msg_deleted) << QByteArray(" deleted ");
        QTest::newRow("escaped quotes")
            << int(msg_tmpMeaning)
            << QByteArray("(\"(tmp)\" means that the file will be deleted when it has been used)");
        QTest::newRow("dirCantBeCreated")
            << int(msg_dirCantBeCreated)
            << QByteArray(" directory doesn't exists and can't be created !\r\nPlease select another one.");
        QTest::newRow("remuxedSameName")
            << int(msg_remuxedSameNameWarning)
            << QByteArray(
                   "BE CAREFULL !!!\r\nremuxed VOB file and original VOB file has the same name,\r\nwhich "
                   "means "
                   "that the original VOB file will be overwritten by the re-mux process !\r\nAre you really "
                   "sure "
                   "it's what you want ?\r\n\r\n(To avoid this, enter a new name for the remuxed file)");
    }
    void exactTexts()
    {
        QFETCH(int, id);
        QFETCH(QByteArray, text);
        QCOMPARE(QByteArray::fromStdString(Msg(static_cast<MsgId>(id))), text);
    }

    // Both mismatch texts name the same help page and end with "= ".
    void helpLine_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QByteArray>("head");
        QTest::newRow("file")
            << int(msg_fileSizeMismatch)
            << QByteArray("The file size doesn't match with expectation.\r\nAn error probably "
                          "occured, Check it !\r\nThe source file may be too much corrupted\r\n=> "
                          "Try to cut the video to remove the part on which the process fails\r\n");
        QTest::newRow("folder")
            << int(msg_videoTsSizeMismatch)
            << QByteArray("The VIDEO_TS content size doesn't match with expectation.\r\nAn error "
                          "probably occured !\r\nCheck it. The source file may be too much "
                          "corrupted. Try using ifoEdit and/or vobEdit softwares\r\n");
    }
    void helpLine()
    {
        QFETCH(int, id);
        QFETCH(QByteArray, head);
        const QByteArray expected =
            head + "See explanations on " + HelpPageUrl + " if needed.\r\n(size/expected (tolerance) = ";
        QCOMPARE(QByteArray::fromStdString(Msg(static_cast<MsgId>(id))), expected);
    }
};

QTEST_APPLESS_MAIN(TestLanguage)
#include "tst_language.moc"
