// Downloads of the sets' installers: one per address at a time, into the
// user's Downloads folder; their progress and end in the main window's
// status bar, a failure also in a message box, and the installer run only
// when the user says Yes. Texts are in the system code page.
#pragma once

#include <cstdint>
#include <string>

#include "forms/downloader.h"

// How long the end of a download stays in the status bar.
inline constexpr UINT kDownloadEndShownMilliseconds = 10000;

// "512 B", "3.2 KB", "7.1 MB", "1.25 GB": one decimal below a gigabyte.
std::string SizeText(std::uint64_t bytes);

// "正在下载 <title>：45%（3.2 MB / 7.1 MB）", or without the share and the
// total when the server did not tell the size.
std::string ProgressText(const char* title, const forms::DownloadProgress& progress);

// Why a download failed, in plain words ("服务器上没有这个文件（404）").
std::string FailureReason(const forms::DownloadResult& result, const char* address);

// Starts downloading the set's installer from the address, unless it is
// being downloaded already (the status bar then says so).
void DownloadInstaller(const char* title, const char* address);

// Says in the status bar that the set is downloading, if it is, and tells
// whether it is.
bool SayIfAlreadyDownloading(const char* title, const char* address);

// Cancels every download and removes what they had written.
void CancelInstallerDownloads();

// For tests only: the folder downloads go to instead of the user's
// Downloads folder; empty restores that.
void SetDownloadFolderForTests(const std::wstring& folder);
