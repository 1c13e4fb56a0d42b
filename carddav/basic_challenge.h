// What a server's WWW-Authenticate asks for (RFC 7235, RFC 7617), as far as
// a Basic login needs it.
#pragma once

#include <QByteArray>
#include <optional>
#include <string>

namespace mirvane::carddav {

// The realm of a challenge for a Basic login, "" when it names none;
// nothing when the first challenge is for another scheme.
std::optional<std::string> basicRealm(const QByteArray& wwwAuthenticate);

}  // namespace mirvane::carddav
