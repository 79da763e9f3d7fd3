// The preview window: a plain window whose browser box, far larger than the
// window and placed at negative coordinates, shows one fixed region of a
// set's article page. Where the box cannot show the article (it went to the
// default browser, or it failed), the window shows the set's picture large
// with a notice that says so and a link that opens the article again, laid
// out anew whenever the window changes size; Escape closes the window.
#pragma once

#include "forms/form.h"

struct CatalogueCard;

inline constexpr int kPreviewWidth = 587;
inline constexpr int kPreviewBrowserWidth = 1912;
inline constexpr int kPreviewBrowserHeight = 10000;
inline constexpr char kPreviewBrowserName[] = "超文本浏览框1";
// What covers the viewport when the article cannot be shown there, hidden
// until then: a white ground over the whole client area, the set's picture,
// the notice and the link that opens the article again.
inline constexpr char kPreviewCoverName[] = "标签2";
inline constexpr char kPreviewPictureName[] = "图片框1";
inline constexpr char kPreviewNoticeName[] = "标签1";
inline constexpr char kPreviewReopenLinkName[] = "超级链接框1";

forms::FormDescription PreviewWindowForm();

// The card's preview window: a new one, or the one already open for the
// card brought forward (restored if minimised), neither visiting the
// article again.
forms::Form& ShowPreview(const CatalogueCard& card);
