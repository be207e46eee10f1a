#pragma once

#include <string>

// The program's own texts (box texts, step and status texts, dialog titles, log sentences),
// stored in the resource table ":/messages/messages.txt". Msg(msg_done) loads the text afresh
// on each call and returns the caller's own copy. Any thread may call it: it reads only the
// compiled-in resources.
enum MsgId {
    msg_commandFailed,
    msg_programMissing,
    msg_sameNameWarning,
    msg_fileDoesntExist,
    msg_commandAborted,
    msg_newTaskStarted,
    msg_done,
    msg_audioDemux,
    msg_videoDemux,
    msg_remux,
    msg_titleAuthoring,
    msg_folderAuthoring,
    msg_deleted,
    msg_openVideoSource,
    msg_selectStreamDest,
    msg_openStreamSource,
    msg_selectRemuxedDest,
    msg_selectDvdFolder,
    msg_openChapterFile,
    msg_remuxedSameNameWarning,
    msg_after,
    msg_allTasksFinished,
    msg_fileMissing,
    msg_notEnoughSpace,
    msg_noLogFile,
    msg_abortedByUser,
    msg_demuxedTo,
    msg_remuxedTo,
    msg_reauthoredInto,
    msg_withChapters,
    msg_tmpMeaning,
    msg_enterProjectName,
    msg_projectSaving,
    msg_projectLoading,
    msg_fileSizeMismatch,
    msg_videoTsSizeMismatch,
    msg_deleteWarning,
    msg_dirCantBeCreated,
    MsgCount
};

// The help page named by the two size-mismatch texts.
extern const char *const HelpPageUrl;

// The text of a message, UTF-8, line breaks CR LF. Throws Exception when the table lacks it
// (a build fault, never a user's).
std::string Msg(MsgId id);

// The name of a message as written in the table ("msg_done").
const char *MsgName(MsgId id);
