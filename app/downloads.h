// Downloads of the sets' installers: one per set at a time, into the
// user's Downloads folder; their progress (all of them together) and end
// in the main window's status bar, a failure also in a box that offers to
// try again, and the installer run only when the user says Yes. The boxes
// belong to the main window and come one at a time. Texts are in the
// system code page.
#pragma once

#include <cstdint>
#include <string>

#include "forms/downloader.h"

// How long the end of a download stays in the status bar once its question
// is answered (it stays while the question is open).
inline constexpr UINT kDownloadEndShownMilliseconds = 10000;
// How long "… 正在下载中，请稍候" (a set pressed again while it downloads)
// stays in the status bar once its question is answered.
inline constexpr UINT kBusyShownMilliseconds = 4000;

// "512 B", "3.2 KB", "200 KB", "7.1 MB", "1.25 GB": one decimal below a
// gigabyte, two from it, no zero after the point.
std::string SizeText(std::uint64_t bytes);

// "正在下载 <title>：45%（3.2 MB / 7.1 MB）", or without the share and the
// total when the server did not tell the size.
std::string ProgressText(const char* title, const forms::DownloadProgress& progress);

// Why a download failed, in plain words ("服务器上没有这个文件（404）").
std::string FailureReason(const forms::DownloadResult& result, const char* address);

// Starts downloading the set's installer from the address, unless the set
// is busy: downloading, or its question waiting or open (nothing starts).
void DownloadInstaller(const char* title, const char* address);

// For a press on a set's links: whether the set is busy. If it downloads,
// the status bar says so ("… 正在下载中，请稍候") and a box offers to stop
// it (Yes cancels it and removes the partial file); if its question, or
// any box of the downloads, is open or waiting, that box comes forward.
bool SayIfAlreadyDownloading(const char* title, const char* address);

// Whether the main window may close: with downloads running, the user is
// asked ("正在下载…，确定退出吗？"); while a box of the downloads is open,
// it comes forward and the window stays.
bool MayCloseDuringDownloads();

// Cancels every download, removes what they had written and forgets the
// questions still waiting.
void CancelInstallerDownloads();

// For tests only: the folder downloads go to instead of the user's
// Downloads folder; empty restores that.
void SetDownloadFolderForTests(const std::wstring& folder);
