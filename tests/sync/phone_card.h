// Cards as phones write them whole, in two shapes: Android's vCard 3.0 and
// an iPhone's, with grouped numbers and Apple's labels.
#pragma once

#include <string>

#include "exchange/record.h"

namespace mirvane::sync::test {

enum class Shape { Plain, IPhone };

// With `note`, a line the book cannot hold, which must stay on the server.
std::string phoneCard(Shape shape, const std::string& uid, const FieldTexts& values, bool note);

// The shape and note of a card the phone writes again.
Shape shapeOf(const std::string& card);
bool hasNote(const std::string& card);

}  // namespace mirvane::sync::test
