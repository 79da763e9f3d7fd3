// The catalogue: eight cards of kill-icon sets, each with a thumbnail, a
// title link and the links "预览图片" (preview) and "下载安装" (download).
#pragma once

#include <string>
#include <vector>

#include "assets/embedded_assets.h"
#include "forms/form.h"

// One kill-icon set of the catalogue. Texts and names are UTF-8.
struct CatalogueCard {
  const char* title;
  const char* titleLink;  // names of the card's three links
  const char* previewLink;
  const char* downloadLink;
  const char* installerPath;  // below the catalogue's base address
  const char* articlePath;
  int previewLeft;  // where the preview's browser box shows the article
  int previewTop;
  int previewHeight;  // outer height of the preview window
  const EmbeddedFile* thumbnail;
};

const std::vector<CatalogueCard>& CatalogueCards();

// The catalogue site's base address followed by the path, in the system code
// page.
std::string CatalogueAddress(const char* path);

// For tests only: the base address used instead of the built-in one (UTF-8,
// no trailing slash); empty restores it.
void SetCatalogueBaseAddressForTests(const std::string& base);

// The page's hidden browser box, where every download starts: the file it
// is about to download, or an address it cannot handle, goes to the
// program's own downloader (app/downloads.h).
inline constexpr char kDownloadBrowserName[] = "超文本浏览框1";

forms::FormDescription CataloguePageForm();
