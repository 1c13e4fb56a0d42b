// A card as the server sent it, read once: its fields for the merge, and
// its text with the reading kept only where the merge may patch it.
#pragma once

#include <string>

#include "sync/merge.h"
#include "sync/patch_forecast.h"

namespace mirvane::sync {

ServerCard fetchedCard(std::string href, std::string etag, std::string text,
                       const PatchForecast& forecast);

}  // namespace mirvane::sync
