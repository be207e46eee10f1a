/*
 * Pins the program's message texts. One test walks through all ids and checks that each text is
 * present and has well-formed line breaks; the table-driven tests then compare texts byte for byte
 * with copies written out here. The two size mismatch messages have a test of their own, because
 * they share a closing part that contains the help page address. A deliberate change of wording
 * therefore has to be made in the message table and in the matching row here.
 */
#include "engine/language.h"

#include <QtTest>

// Qt Test runs each private slot as a test, except that a slot named like another plus "_data"
// fills the table for that other one, which then runs once per row. Renaming one of a pair without
// the other breaks the link.
class TestLanguage : public QObject
{
    Q_OBJECT

private slots:
    // Every message is in the table and loads; a few texts checked byte for byte.
    void everyMessageLoads()
    {
        // Relies on the ids being numbered from 0 without gaps. A message counted in MsgCount is
        // checked here without an edit, whereas its exact text needs a row added by hand below.
        for (int i = 0; i < MsgCount; ++i) {
            const std::string text = Msg(static_cast<MsgId>(i));
            // A failed check leaves the test function, so only the first bad message is reported,
            // by its name.
            QVERIFY2(!text.empty(), MsgName(static_cast<MsgId>(i)));
            // Line breaks are CR LF only.
            for (size_t p = 0; p < text.size(); ++p) {
                // "a\nb" fails at p = 1, because text[0] is 'a'. Testing p > 0 first keeps a text
                // that starts with a line feed from being read before its beginning.
                if (text[p] == '\n')
                    QVERIFY2(p > 0 && text[p - 1] == '\r', MsgName(static_cast<MsgId>(i)));
                // The opposite case: a carriage return with no line feed after it. One at the very
                // end fails on the length test, before text[p + 1] is looked at.
                if (text[p] == '\r')
                    QVERIFY2(p + 1 < text.size() && text[p + 1] == '\n', MsgName(static_cast<MsgId>(i)));
            }
        }
    }

    void exactTexts_data()
    {
        // The column names and types must match the QFETCH lines in exactTexts(). The id is stored
        // as a plain int and cast back to MsgId there.
        QTest::addColumn<int>("id");
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("fileDoesntExist")
            << int(msg_fileDoesntExist) << QByteArray(" file doesn't exists !\r\nThis task will abort.");
        QTest::newRow("commandFailed")
            << int(msg_commandFailed) << QByteArray("The following command line execution failed !");
        // The degree sign is the two UTF-8 bytes C2 B0. The blank after it also ends the hex
        // escape, which would otherwise swallow a following hex digit.
        QTest::newRow("degree sign") << int(msg_newTaskStarted)
                                     << QByteArray("New Task started, task N\xC2\xB0 ");
        QTest::newRow("leading blanks")
            << int(msg_allTasksFinished) << QByteArray("      ---   All Tasks finished !!!   ---");
        // The closing blank counts: "Done" without it is four bytes instead of five and fails.
        QTest::newRow("done") << int(msg_done) << QByteArray("Done ");
        QTest::newRow("after") << int(msg_after) << QByteArray("after ");
        // The leading blank separates the text from the file path that the run's log puts in front
        // of it.
        QTest::newRow("deleted") << int(msg_deleted) << QByteArray(" deleted ");
        // The loaded text holds plain quote marks; a backslash left in front of them would fail
        // this row.
        QTest::newRow("escaped quotes")
            << int(msg_tmpMeaning)
            << QByteArray("(\"(tmp)\" means that the file will be deleted when it has been used)");
        QTest::newRow("dirCantBeCreated")
            << int(msg_dirCantBeCreated)
            << QByteArray(" directory doesn't exists and can't be created !\r\nPlease select another one.");
        // Adjacent literals are joined with nothing between them, so where they are split means
        // nothing; only the \r\n pairs are line breaks. A blank lost at a split would run two
        // words together.
        QTest::newRow("remuxedSameName")
            << int(msg_remuxedSameNameWarning)
            << QByteArray(
                   "BE CAREFULL !!!\r\nremuxed VOB file and original VOB file has the same name,\r\nwhich "
                   "means "
                   "that the original VOB file will be overwritten by the re-mux process !\r\nAre you really "
                   "sure "
                   "it's what you want ?\r\n\r\n(To avoid this, enter a new name for the remuxed file)");
        // The rest of the table, so that no text can change unnoticed.
        QTest::newRow("programMissing")
            << int(msg_programMissing)
            << QByteArray(" program file is missing,\r\ncheck the path and re-enter it in the option dialog");
        // The blank between "!" and the first line break is part of the text.
        QTest::newRow("sameNameWarning")
            << int(msg_sameNameWarning)
            << QByteArray("Original and muxed Vob file has the same name ! \r\nTherefore the original VOB "
                          "file will be overwritten during the process.\r\nAbort and rename one of this file "
                          "to avoid overwriting.");
        QTest::newRow("commandAborted")
            << int(msg_commandAborted) << QByteArray(" command line aborted\r\nThis task won't continue.");
        // The end-to-end test builds its expected log from Msg() itself and so follows any change
        // of wording; these progress rows are what hold the wording fixed.
        QTest::newRow("audioDemux") << int(msg_audioDemux) << QByteArray("Audio stream DEMUX in progress...");
        QTest::newRow("videoDemux") << int(msg_videoDemux) << QByteArray("Video stream DEMUX in progress...");
        QTest::newRow("remux") << int(msg_remux) << QByteArray("REMUX in progress...");
        QTest::newRow("titleAuthoring")
            << int(msg_titleAuthoring) << QByteArray("TITLE authoring (VTS_01_n.IFO) in progress...");
        QTest::newRow("folderAuthoring")
            << int(msg_folderAuthoring) << QByteArray("DVD FOLDER authoring (VIDEO_TS.IFO) in progress...");
        QTest::newRow("openVideoSource")
            << int(msg_openVideoSource) << QByteArray("Open the video file source");
        QTest::newRow("selectStreamDest")
            << int(msg_selectStreamDest) << QByteArray("Select stream file destination");
        QTest::newRow("openStreamSource")
            << int(msg_openStreamSource) << QByteArray("Open the stream source");
        QTest::newRow("selectRemuxedDest")
            << int(msg_selectRemuxedDest) << QByteArray("Select the remuxed video file destination");
        QTest::newRow("selectDvdFolder")
            << int(msg_selectDvdFolder)
            << QByteArray("Select the folder in which the VIDEO_TS folder will be created");
        QTest::newRow("openChapterFile")
            << int(msg_openChapterFile) << QByteArray("Open the text file that contains chapters locations");
        QTest::newRow("fileMissing") << int(msg_fileMissing)
                                     << QByteArray(" file is missing !!!\r\nPlease re-enter a correct path");
        QTest::newRow("notEnoughSpace")
            << int(msg_notEnoughSpace)
            << QByteArray("There is not enough free space on destination drive to process ");
        QTest::newRow("noLogFile") << int(msg_noLogFile)
                                   << QByteArray("No log file exists at the moment !\r\nIt should be "
                                                 "automatically created once some tasks will be run.");
        QTest::newRow("abortedByUser")
            << int(msg_abortedByUser) << QByteArray("==>> Tasks process aborted by user !!!!!!!!!!!");
        // In these four labels a blank stands before the colon and none after it.
        QTest::newRow("demuxedTo") << int(msg_demuxedTo) << QByteArray("demuxed to :");
        QTest::newRow("remuxedTo") << int(msg_remuxedTo) << QByteArray("remuxed to :");
        QTest::newRow("reauthoredInto") << int(msg_reauthoredInto) << QByteArray("re-authored into :");
        QTest::newRow("withChapters") << int(msg_withChapters) << QByteArray("with chapters :");
        QTest::newRow("enterProjectName")
            << int(msg_enterProjectName) << QByteArray("Enter the project name");
        QTest::newRow("projectSaving") << int(msg_projectSaving) << QByteArray("Project save in progress...");
        QTest::newRow("projectLoading")
            << int(msg_projectLoading) << QByteArray("Project load in progress...");
        QTest::newRow("deleteWarning")
            << int(msg_deleteWarning)
            << QByteArray(
                   "Be CAREFULL !!!\r\nIt's a point of no return! If you suppress the source file when the "
                   "task is done,\r\nyou won't be able to re-do it later (if a problem occurs for instance "
                   "!).\r\nTherefore choose this, only if you are sure of what you are doing.");
    }
    void exactTexts()
    {
        QFETCH(int, id);
        QFETCH(QByteArray, text);
        // Compared as bytes, so blanks, line breaks and encoding all count.
        QCOMPARE(QByteArray::fromStdString(Msg(static_cast<MsgId>(id))), text);
    }

    // Both mismatch texts name the same help page and end with "= ".
    void helpLine_data()
    {
        // Only the part that differs between the two messages is listed; helpLine() adds the
        // common ending.
        QTest::addColumn<int>("id");
        QTest::addColumn<QByteArray>("head");
        // The end-to-end test cuts this message at its first CR LF to get the logged error line,
        // so the first sentence has to stay on a line of its own.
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
        // The address comes from HelpPageUrl, so moving the page needs no edit here. The closing
        // "= " is where the figures follow: with nothing measured, " Ko/" comes next, which gives
        // the "=  Ko/" with two blanks that the end-to-end test looks for.
        const QByteArray expected =
            head + "See explanations on " + HelpPageUrl + " if needed.\r\n(size/expected (tolerance) = ";
        QCOMPARE(QByteArray::fromStdString(Msg(static_cast<MsgId>(id))), expected);
    }
};

// No application object is created, so the messages have to load without one.
QTEST_APPLESS_MAIN(TestLanguage)
#include "tst_language.moc"
