/*
 * Defines the shared settings, which are empty until assigned.
 */
#include "engine/settings.h"

std::string DemuxExePath;
std::string MuxExePath;
std::string AuthorExePath;
std::string VideoStandard;
