"""Cards as phones write and edit them, and the six fields a card holds,
read with python3-vobject.

A contact is a tuple of six texts: name, mobile, home, e-mail, messenger,
fax. A card is written in one of three shapes: "plain" (Android's vCard
3.0), "iphone" (3.0 with grouped `item1.TEL` and Apple's labels) and "v4"
(vCard 4.0 with `tel:` URIs)."""

import re
from collections import defaultdict

import vobject

NAME, MOBILE, HOME, EMAIL, MESSENGER, FAX = range(6)

# The head lines of each shape, then each field's lines; {v} is the
# value, {g} the number of a new iPhone group.
SHAPES = {
    "plain": {
        "head": ["VERSION:3.0", "UID:{uid}", "N:;{name};;;", "FN:{name}"],
        "tail": [],
        MOBILE: ["TEL;TYPE=CELL:{v}"],
        HOME: ["TEL;TYPE=HOME:{v}"],
        EMAIL: ["EMAIL;TYPE=INTERNET:{v}"],
        MESSENGER: ["X-ICQ:{v}"],
        FAX: ["TEL;TYPE=WORK,FAX:{v}"],
    },
    "iphone": {
        "head": ["VERSION:3.0", "PRODID:-//Apple Inc.//iPhone OS 17.5//EN", "N:;{name};;;",
                 "FN:{name}"],
        "tail": ["UID:{uid}"],
        MOBILE: ["item{g}.TEL;type=pref:{v}", "item{g}.X-ABLabel:_$!<Mobile>!$_"],
        HOME: ["item{g}.TEL:{v}", "item{g}.X-ABLabel:_$!<Home>!$_"],
        EMAIL: ["item{g}.EMAIL;type=INTERNET;type=HOME;type=pref:{v}"],
        MESSENGER: ["IMPP;X-SERVICE-TYPE=ICQ;type=HOME;type=pref:icq:{v}"],
        FAX: ["item{g}.TEL:{v}", "item{g}.X-ABLabel:_$!<HomeFAX>!$_"],
    },
    "v4": {
        "head": ["VERSION:4.0", "UID:urn:uuid:{uid}", "FN:{name}", "N:;{name};;;"],
        "tail": [],
        MOBILE: ["TEL;VALUE=uri;TYPE=cell:tel:{v}"],
        HOME: ["TEL;VALUE=uri;TYPE=home:tel:{v}"],
        EMAIL: ["EMAIL;TYPE=home:{v}"],
        MESSENGER: ["IMPP:icq:{v}"],
        FAX: ["TEL;VALUE=uri;TYPE=fax:tel:{v}"],
    },
}

# What the book cannot hold. vobject cuts a value at its first comma, so
# the 4.0 photo is a link rather than a data: URI.
EXTRAS = {
    "note": {"plain": "NOTE:Met at the fair in Perm", "iphone": "NOTE:Met at the fair in Perm",
             "v4": "NOTE:Met at the fair in Perm"},
    "photo": {"plain": "PHOTO;ENCODING=b;TYPE=JPEG:{photo}",
              "iphone": "PHOTO;ENCODING=b;TYPE=JPEG:{photo}",
              "v4": "PHOTO;MEDIATYPE=image/jpeg:https://photos.example.org/{uid}.jpg"},
}

LABEL_FIELDS = {"mobile": MOBILE, "cell": MOBILE, "iphone": MOBILE, "home": HOME}
IGNORED = {"REV", "PRODID"}  # servers add or change them


def number_for(shape, number):
    """A number as a phone of this shape writes it: 4.0 phones write tel:
    URIs, which have no spaces."""
    return number.replace(" ", "-") if shape == "v4" else number


def fold(line):
    """The line folded at 75 octets, never inside a character."""
    parts, part = [], b""
    for char in line:
        encoded = char.encode()
        if len(part) + len(encoded) > 75:
            parts.append(part)
            part = b" "
        part += encoded
    return b"\r\n".join(parts + [part]).decode()


def new_card(shape, uid, fields, extra=None, photo=""):
    """A phone's new card for these six fields."""
    form = SHAPES[shape]
    lines = [line.format(uid=uid, name=fields[NAME]) for line in form["head"]]
    for field in (MOBILE, HOME, EMAIL, MESSENGER, FAX):
        if fields[field]:
            lines += field_lines(shape, field, fields[field], group_number(lines))
    if extra:
        lines.append(EXTRAS[extra][shape].format(uid=uid, photo=photo))
    lines += [line.format(uid=uid) for line in form["tail"]]
    return joined(["BEGIN:VCARD"] + lines + ["END:VCARD"])


def field_lines(shape, field, value, group):
    return [line.format(v=value, g=group) for line in SHAPES[shape][field]]


def joined(lines):
    return "".join(fold(line) + "\r\n" for line in lines)


def unfolded(text):
    return [line for line in re.split(r"\r?\n", re.sub(r"\r?\n[ \t]", "", text)) if line]


def shape_of(text):
    lines = unfolded(text)
    if "VERSION:4.0" in lines:
        return "v4"
    if any(".X-ABLABEL:" in line.upper() for line in lines):
        return "iphone"
    return "plain"


def group_number(lines):
    numbers = [int(n) for n in re.findall(r"^item(\d+)\.", "\n".join(lines), re.I | re.M)]
    return max(numbers, default=0) + 1


def apple_label(text):
    match = re.fullmatch(r"_\$!<(.*)>!\$_", text)
    return re.sub(r"[ \t]", "", (match.group(1) if match else text).lower())


def field_of(name, types, label, value, service=""):
    """Which of the six fields a property holds, or None; `service` is an
    IMPP line's X-SERVICE-TYPE."""
    if name in ("FN", "N"):
        return NAME
    if name == "EMAIL":
        return EMAIL
    if name in ("X-ICQ", "X-QQ") or \
            (name == "IMPP" and (value.lower().startswith("icq:") or service.lower() == "icq")):
        return MESSENGER
    if name != "TEL":
        return None
    if "fax" in types or (label or "").endswith("fax"):
        return FAX
    if "cell" in types or LABEL_FIELDS.get(label) == MOBILE:
        return MOBILE
    if "home" in types or LABEL_FIELDS.get(label) == HOME:
        return HOME
    return None


def field_value(field, value):
    if field == MESSENGER:
        return re.sub(r"^[a-z][a-z0-9+.-]*:", "", value, flags=re.IGNORECASE)
    for scheme in {MESSENGER: ("icq:",), MOBILE: ("tel:",), HOME: ("tel:",),
                   FAX: ("tel:",)}.get(field, ()):
        if value.lower().startswith(scheme):
            return value[len(scheme):]
    return value


# Raw lines, as a phone edits them.

def parsed(line):
    """(group, name, {PARAM: [values]}, value) of an unfolded line."""
    head, _, value = line.partition(":")
    parts = head.split(";")
    group, _, name = parts[0].rpartition(".")
    params = defaultdict(list)
    for part in parts[1:]:
        key, equals, values = part.partition("=")
        key, values = (key, values) if equals else ("TYPE", key)
        params[key.upper()] += values.lower().split(",")
    return group.upper(), name.upper(), params, value


def raw_fields(lines):
    """The field of each line, by index; labels take their group's."""
    items = [parsed(line) for line in lines]
    labels = {g: apple_label(v) for g, n, _, v in items if n == "X-ABLABEL" and g}
    return [field_of(n, set(p.get("TYPE", [])), labels.get(g), v) for g, n, p, v in items]


def edited(text, field, value):
    """The card as a phone saves it with `field` set to `value`; an empty
    value removes the field's line and its label."""
    lines = unfolded(text)
    fields = raw_fields(lines)
    if field not in fields:
        if not value:
            return text
        at = lines.index("END:VCARD")
        shape = shape_of(text)
        lines[at:at] = field_lines(shape, field, value, group_number(lines))
        return joined(lines)
    at = fields.index(field)
    group, name, params, old = parsed(lines[at])
    if not value:
        lines = [line for i, line in enumerate(lines)
                 if i != at and not (group and parsed(line)[0] == group)]
        return joined(lines)
    scheme = old[:len(old) - len(field_value(field, old))]
    if field != MESSENGER and "uri" in params.get("VALUE", []):
        scheme = "tel:"
    lines[at] = lines[at][:len(lines[at]) - len(old)] + scheme + value
    return joined(lines)


# Cards as vobject reads them.

def vobject_lines(text):
    # 2.1's quoted-printable values run on after a soft line break.
    version21 = re.search(r"^VERSION:[ \t]*2\.1[ \t]*\r?$", text, re.MULTILINE | re.IGNORECASE)
    return list(vobject.readOne(text, transform=False, allowQP=bool(version21)).lines())


def types_of(line):
    """TYPE's values, and 2.1's bare types such as TEL;CELL."""
    typed = {t.lower() for key, values in line.params.items() if key.upper() == "TYPE"
             for value in values for t in value.split(",")}
    return typed | {t.lower() for t in line.singletonparams}


def classified(text):
    """(field or None, line) for each vobject line; a label goes with the
    property of its group, and a label whose group holds none is left out."""
    lines = vobject_lines(text)
    labels = {line.group.upper(): apple_label(line.value) for line in lines
              if line.name == "X-ABLABEL" and line.group}
    owner = {}
    out = []
    for line in lines:
        if line.name == "X-ABLABEL":
            continue
        group = (line.group or "").upper()
        service = "".join(line.params.get("X-SERVICE-TYPE", []))
        field = field_of(line.name, types_of(line), labels.get(group), str(line.value), service)
        if group:
            owner[group] = field
        out.append((field, line))
    for line in lines:
        if line.name == "X-ABLABEL" and line.group and line.group.upper() in owner:
            out.append((owner[line.group.upper()], line))
    return out


def card_fields(text):
    """The six fields of a card; the first line of each field counts, and
    a number of no field takes the first empty of mobile and home."""
    fields = [""] * 6
    others = []
    for field, line in classified(text):
        if field is None and line.name == "TEL":
            others.append(str(line.value))
        elif field is not None and line.name not in ("N", "X-ABLABEL") and not fields[field]:
            fields[field] = field_value(field, str(line.value))
    for number in others:
        free = [f for f in (MOBILE, HOME) if not fields[f]]
        if free:
            fields[free[0]] = field_value(free[0], number)
    return tuple(fields)


def card_uid(text):
    return vobject.readOne(text).uid.value


def signature(line):
    params = tuple(sorted((key.upper(), tuple(sorted(v.lower() for v in values)))
                          for key, values in line.params.items()))
    return ((line.group or "").upper(), line.name, params, str(line.value))


def line_groups(text):
    """The card's lines by the field they hold ("other" for the rest), each
    in a form that servers' reformatting does not change."""
    groups = defaultdict(list)
    for field, line in classified(text):
        if line.name not in IGNORED:
            groups["other" if field is None else field].append(signature(line))
    return {key: sorted(lines) for key, lines in groups.items()}


def card_faults(text):
    """What makes a card unreadable to a strict phone: (fault, example)."""
    faults = []
    bare = [line for line in text.split("\r\n") if "\n" in line]
    if bare:
        faults.append(("a line of a card ends without CR LF", bare[0].split("\n")[0]))
    for line in vobject_lines(text):
        if line.name == "TEL" and "uri" in [v.lower() for v in line.params.get("VALUE", [])] \
                and ":" not in str(line.value):
            faults.append(("a TEL;VALUE=uri line holds no URI", str(line.value)))
    return faults
