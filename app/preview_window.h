// The preview window: a plain window whose browser box, far larger than the
// window and placed at negative coordinates, shows one fixed region of a
// set's article page. When the article cannot be shown there, a notice over
// the viewport says where it went or that it failed; Escape closes the
// window.
#pragma once

#include "forms/form.h"

struct CatalogueCard;

inline constexpr int kPreviewWidth = 587;
inline constexpr int kPreviewBrowserWidth = 1912;
inline constexpr int kPreviewBrowserHeight = 10000;
inline constexpr char kPreviewBrowserName[] = "超文本浏览框1";
// The notice over the viewport, hidden until there is something to say.
inline constexpr char kPreviewNoticeName[] = "标签1";

forms::FormDescription PreviewWindowForm();

// Loads a new preview window for the card (every click makes a new one).
forms::Form& ShowPreview(const CatalogueCard& card);
