// The labels that exporters give numbers: the field a label names, and
// the label as the exporter wrote it, for the messages that place or drop
// a number whose label names no field.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "book/contact.h"
#include "exchange/vcard_lines.h"

namespace mirvane {

// The field that a TEL's types pick, in the order fax, cell, home; none
// for a number of another type.
std::optional<Field> telField(const ContentLine& line);

// The types without "pref" (and "voice" beside another type): "work",
// "main", an "X-" type without its prefix, Samsung's "X-CUSTOM(...)"
// decoded; empty for a TEL with no type.
std::string typeLabel(const ContentLine& line, TextDecoder& decoder);

// The field that a label names, in any case and spacing: Google's
// "Mobile" and "Home Fax", Apple's "mobile", "home" and "homefax" (from
// "_$!<HomeFAX>!$_"), and the Russian words users type ("Мобильный",
// "Сотовый", "Домашний", "Рабочий факс"); none for work, main, other,
// pager and the user's own.
std::optional<Field> fieldOfLabel(std::string_view label);

// The text of an Apple "X-ABLabel", its built-in "_$!<Other>!$_" as "other".
std::string appleLabel(std::string_view text);

}  // namespace mirvane
