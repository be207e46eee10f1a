#pragma once

#include <string>

// The program's own texts (box texts, step and status texts, dialog titles, log sentences),
// stored in the resource table ":/messages/messages.txt". Msg(msg_done) loads the text afresh
// on each call and returns the caller's own copy. Any thread may call it: it reads only the
// compiled-in resources.
//
// QUILLFEN_MESSAGES lists every message once, by its name in the table; MsgId and the names
// MsgName returns are made from it, in this order.
#define QUILLFEN_MESSAGES(X)      \
    X(msg_commandFailed)          \
    X(msg_programMissing)         \
    X(msg_sameNameWarning)        \
    X(msg_fileDoesntExist)        \
    X(msg_commandAborted)         \
    X(msg_newTaskStarted)         \
    X(msg_done)                   \
    X(msg_audioDemux)             \
    X(msg_videoDemux)             \
    X(msg_remux)                  \
    X(msg_titleAuthoring)         \
    X(msg_folderAuthoring)        \
    X(msg_deleted)                \
    X(msg_openVideoSource)        \
    X(msg_selectStreamDest)       \
    X(msg_openStreamSource)       \
    X(msg_selectRemuxedDest)      \
    X(msg_selectDvdFolder)        \
    X(msg_openChapterFile)        \
    X(msg_remuxedSameNameWarning) \
    X(msg_after)                  \
    X(msg_allTasksFinished)       \
    X(msg_fileMissing)            \
    X(msg_notEnoughSpace)         \
    X(msg_noLogFile)              \
    X(msg_abortedByUser)          \
    X(msg_demuxedTo)              \
    X(msg_remuxedTo)              \
    X(msg_reauthoredInto)         \
    X(msg_withChapters)           \
    X(msg_tmpMeaning)             \
    X(msg_enterProjectName)       \
    X(msg_projectSaving)          \
    X(msg_projectLoading)         \
    X(msg_fileSizeMismatch)       \
    X(msg_videoTsSizeMismatch)    \
    X(msg_deleteWarning)          \
    X(msg_dirCantBeCreated)

// clang-format off
enum MsgId {
#define QUILLFEN_MESSAGE_ID(name) name,
    QUILLFEN_MESSAGES(QUILLFEN_MESSAGE_ID)
#undef QUILLFEN_MESSAGE_ID
    MsgCount
};
// clang-format on

// The help page named by the two size-mismatch texts.
extern const char *const HelpPageUrl;

// The text of a message, UTF-8, line breaks CR LF. Throws Exception when the table lacks it
// (a build fault, never a user's).
std::string Msg(MsgId id);

// The name of a message as written in the table ("msg_done").
const char *MsgName(MsgId id);
