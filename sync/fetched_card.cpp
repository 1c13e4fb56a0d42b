/*
 * Builds a ServerCard from a fetched card's text: its UID, the notes reading it produced and its
 * fields, keeping the text and reading whole only where the forecast says the merge may patch this
 * card.
 */
#include "sync/fetched_card.h"

#include <utility>

#include "exchange/card_reading.h"

namespace mirvane::sync {

ServerCard fetchedCard(std::string href, std::string etag, std::string text,
                       const PatchForecast& forecast) {
  ServerCard card{.href = std::move(href), .etag = std::move(etag), .uid = cardUid(text)};
  std::optional<CardReading> reading = readCard(text, &card.notes);
  // A card that cannot be read keeps no fields and no whole text, and later steps report it as
  // unreadable.
  if (!reading) return card;
  card.fields = reading->fields;
  if (forecast.mayPatch(card.href, card.uid, *card.fields))
    card.whole = WholeCard{std::move(text), std::move(*reading)};
  return card;
}

}  // namespace mirvane::sync
