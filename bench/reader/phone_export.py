"""Writes a made-up phone export of about a given size, the same bytes on every run.

The cards follow what Android, the iPhone and Google write (vCard 3.0 with
grouped labels and base64 photos folded at 75 octets), with some older
Android cards in vCard 2.1: quoted-printable UTF-8 and an indented base64
photo ended by a blank line. Names are Russian, in Cyrillic, and a few
Latin ones.

    /usr/bin/python3 phone_export.py MEGABYTES OUT.vcf
"""
import base64
import random
import sys

SEED = 20261215
MEGABYTE = 1_000_000

MEN = ["Александр", "Дмитрий", "Сергей", "Андрей", "Алексей", "Иван", "Михаил",
       "Николай", "Пётр", "Владимир", "Юрий", "Евгений", "Олег", "Константин"]
WOMEN = ["Анна", "Мария", "Елена", "Ольга", "Наталья", "Татьяна", "Ирина",
         "Светлана", "Екатерина", "Юлия", "Дарья", "Ксения", "Людмила"]
FAMILIES = ["Иванов", "Смирнов", "Кузнецов", "Попов", "Васильев", "Петров",
            "Соколов", "Михайлов", "Новиков", "Фёдоров", "Морозов", "Волков",
            "Лебедев", "Семёнов", "Егоров", "Козлов", "Степанов", "Орлов"]
PATRONYMS = ["Александров", "Сергеев", "Иванов", "Петров", "Николаев",
             "Владимиров", "Андреев", "Михайлов"]
LATIN = [("John", "Smith"), ("Maria", "Garcia"), ("Ahmed", "Khan"),
         ("Li", "Wei"), ("Anna", "Müller")]
COMPANIES = ["ООО «Ромашка»", "Сбербанк", "АО «Северсталь»", "Яндекс",
             "ГБУЗ Поликлиника № 12", "ИП Сидоров", "Acme Ltd."]
STREETS = ["ул. Ленина", "пр. Мира", "ул. Гагарина", "Невский пр.",
           "ул. Садовая", "Лесная ул."]
CITIES = [("Москва", "101000"), ("Санкт-Петербург", "190000"),
          ("Новосибирск", "630000"), ("Казань", "420000"), ("Тверь", "170000")]
OWN_LABELS = ["Дача", "Рабочий 2", "Мама", "WhatsApp"]
APPLE_LABELS = ["_$!<Mobile>!$_", "_$!<Home>!$_", "_$!<Work>!$_",
                "_$!<Main>!$_", "_$!<Other>!$_", "_$!<HomeFAX>!$_"]
NOTES = ["Позвонить после 18:00, спросить про документы",
         "Встреча 12 марта, офис на 3 этаже, пропуск заказан",
         "Сосед по даче; ключи от калитки у него",
         "Коллега из отдела продаж\nДень рождения 5 мая"]
TRANSLIT = dict(zip("абвгдеёжзийклмнопрстуфхцчшщъыьэюя",
                    ["a", "b", "v", "g", "d", "e", "e", "zh", "z", "i", "y", "k",
                     "l", "m", "n", "o", "p", "r", "s", "t", "u", "f", "kh", "ts",
                     "ch", "sh", "shch", "", "y", "", "e", "yu", "ya"]))


class Person:
    def __init__(self, rng):
        if rng.random() < 0.08:
            self.given, self.family = rng.choice(LATIN)
            self.middle = ""
        else:
            woman = rng.random() < 0.5
            self.given = rng.choice(WOMEN if woman else MEN)
            self.family = rng.choice(FAMILIES) + ("а" if woman else "")
            self.middle = (rng.choice(PATRONYMS) + ("на" if woman else "ич")
                           if rng.random() < 0.4 else "")
        self.full = " ".join(p for p in (self.given, self.middle, self.family) if p)
        self.phones = [phone(rng) for _ in range(rng.randint(1, 4))]
        self.email = (latin(self.given) + "." + latin(self.family) + "@"
                      + rng.choice(["mail.ru", "yandex.ru", "gmail.com", "icloud.com"]))
        self.company = rng.choice(COMPANIES) if rng.random() < 0.4 else ""
        city, postcode = rng.choice(CITIES)
        self.address = [rng.choice(STREETS) + f", д. {rng.randint(1, 120)}", city, postcode]
        self.note = rng.choice(NOTES) if rng.random() < 0.3 else ""
        self.photo = jpeg(rng) if rng.random() < 0.75 else b""


def latin(word):
    return "".join(TRANSLIT.get(c, c) for c in word.lower())


def phone(rng):
    digits = f"{rng.randint(900, 999)}{rng.randint(0, 9999999):07d}"
    style = rng.randrange(3)
    if style == 0:
        return f"+7 {digits[:3]} {digits[3:6]}-{digits[6:8]}-{digits[8:]}"
    if style == 1:
        return f"8 ({digits[:3]}) {digits[3:6]}-{digits[6:8]}-{digits[8:]}"
    return "+7" + digits


def jpeg(rng):
    # A JFIF header, noise for the compressed scan, and the end marker: what a
    # photo costs the reader without needing a real image.
    head = b"\xff\xd8\xff\xe0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00"
    return head + rng.randbytes(rng.randint(2_000, 40_000)) + b"\xff\xd9"


def escape(text):
    return (text.replace("\\", "\\\\").replace(",", "\\,").replace(";", "\\;")
            .replace("\n", "\\n"))


def fold(line):
    """Folds a vCard 3.0 line at 75 octets, never inside a UTF-8 character."""
    data = line.encode()
    parts, start, width = [], 0, 75
    while len(data) - start > width:
        end = start + width
        while data[end] & 0xC0 == 0x80:
            end -= 1
        parts.append(data[start:end])
        start, width = end, 74
    parts.append(data[start:])
    return b"\r\n ".join(parts) + b"\r\n"


def adr(person):
    street, city, postcode = person.address
    return ";".join(["", "", escape(street), escape(city), "", postcode, "Россия"])


def structured_name(person):
    return f"N:{escape(person.family)};{escape(person.given)};{escape(person.middle)};;"


def labelled(numbers, labels, rng, first_group=1):
    lines = []
    for group, number in enumerate(numbers, start=first_group):
        lines += [f"item{group}.TEL:{number}", f"item{group}.X-ABLabel:{rng.choice(labels)}"]
    return lines


def note_and_photo(person, encoding):
    lines = [f"NOTE:{escape(person.note)}"] if person.note else []
    if person.photo:
        lines.append(f"PHOTO;ENCODING={encoding};TYPE=JPEG:"
                     + base64.b64encode(person.photo).decode())
    return lines


def card30(lines):
    return b"".join(fold(line) for line in ["BEGIN:VCARD", "VERSION:3.0"] + lines + ["END:VCARD"])


def android(person, rng):
    lines = [structured_name(person), f"FN:{escape(person.full)}"]
    for number, kind in zip(person.phones[:3], ["CELL", "HOME", "WORK"]):
        lines.append(f"TEL;TYPE={kind}:{number}")
    lines += labelled(person.phones[3:], OWN_LABELS, rng)
    lines.append(f"EMAIL;TYPE=HOME:{person.email}")
    if person.company:
        lines.append(f"ORG:{escape(person.company)}")
    lines.append(f"ADR;TYPE=HOME:{adr(person)}")
    return card30(lines + note_and_photo(person, "B"))


def iphone(person, rng):
    lines = ["PRODID:-//Apple Inc.//iPhone OS 17.5//EN", structured_name(person),
             f"FN:{escape(person.full)}"]
    if person.company:
        lines.append(f"ORG:{escape(person.company)};")
    lines.append(f"TEL;type=CELL;type=VOICE;type=pref:{person.phones[0]}")
    lines += labelled(person.phones[1:], APPLE_LABELS, rng)
    lines += [f"EMAIL;type=INTERNET;type=HOME;type=pref:{person.email}",
              f"item9.ADR;type=HOME;type=pref:{adr(person)}", "item9.X-ABADR:ru"]
    return card30(lines + note_and_photo(person, "b"))


def google(person, rng):
    lines = [f"FN:{escape(person.full)}", structured_name(person),
             f"EMAIL;TYPE=INTERNET;TYPE=HOME:{person.email}",
             f"TEL;TYPE=CELL:{person.phones[0]}"]
    lines += labelled(person.phones[1:], OWN_LABELS, rng)
    lines.append(f"ADR;TYPE=HOME:{adr(person)}")
    if person.company:
        lines.append(f"ORG:{escape(person.company)}")
    return card30(lines + note_and_photo(person, "b") + ["CATEGORIES:myContacts"])


def qp_pieces(text):
    return [chr(b) if 33 <= b <= 126 and b != ord("=") else f"={b:02X}" for b in text.encode()]


def qp_line(name, pieces):
    """A quoted-printable UTF-8 property with soft breaks before 76 octets, as old Android writes it."""
    lines, line = [], name + ";CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:"
    for piece in pieces:
        if len(line) + len(piece) > 74:
            lines.append(line + "=")
            line = ""
        line += piece
    return "\r\n".join(lines + [line])


def android21(person, rng):
    name = []
    for part in [person.family, person.given, person.middle, "", ""]:
        name += qp_pieces(part) + [";"]
    lines = ["BEGIN:VCARD", "VERSION:2.1", qp_line("N", name[:-1]),
             qp_line("FN", qp_pieces(person.full))]
    for number, kind in zip(person.phones, ["CELL", "HOME", "WORK", "VOICE"]):
        lines.append(f"TEL;{kind}:{number}")
    lines.append(f"EMAIL;HOME:{person.email}")
    if person.company:
        lines.append(qp_line("ORG", qp_pieces(person.company)))
    if person.note:
        lines.append(qp_line("NOTE", qp_pieces(person.note)))
    text = "".join(line + "\r\n" for line in lines).encode()
    if person.photo:
        # Old Android indents every photo line after the first and ends the
        # photo with a blank line.
        data = base64.b64encode(person.photo)
        first = b"PHOTO;ENCODING=BASE64;JPEG:" + data[:48]
        rest = [b" " + data[i:i + 74] for i in range(48, len(data), 74)]
        text += b"\r\n".join([first] + rest) + b"\r\n\r\n"
    return text + b"END:VCARD\r\n"


WRITERS = [android, android, iphone, google, android21]


def write_export(path, megabytes):
    rng = random.Random(SEED)
    size, cards = megabytes * MEGABYTE, 0
    with open(path, "wb") as out:
        while out.tell() < size:
            out.write(rng.choice(WRITERS)(Person(rng), rng))
            cards += 1
    return cards


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__.strip().splitlines()[-1].strip())
    count = write_export(sys.argv[2], int(sys.argv[1]))
    print(f"{sys.argv[2]}: {count} contacts")
