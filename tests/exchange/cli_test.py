"""mirvane-convert as users run it: round trips of whole files, standard
input and output, messages, exit status, and nothing written on error."""

import os
import resource
import signal
import subprocess

import tool
from phonebook_image import FIELD_WIDTHS, image
from tool import EVERY_BYTE, ToolTest, cp1251, run

FULL = [[b"Contact %d" % n] + [b"%d" % n + b"y" * (w - 1 - len(b"%d" % n))
                               for w in FIELD_WIDTHS[1:]] for n in range(1, 101)]
BOOKS = {"empty": [], "every byte": EVERY_BYTE, "full": FULL,
         "Cyrillic": [cp1251(["Иванов Иван", "+7 900", "", "я@пример.рф", "", ""])]}


def card(name, *lines):
    return "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:%s\r\n%sEND:VCARD\r\n" % (
        name, "".join(line + "\r\n" for line in lines))


class RoundTrips(ToolTest):
    def test_bin_through_each_format_and_back_is_the_same_file(self):
        for name, records in BOOKS.items():
            original = self.write("book.bin", image(records))
            for ext, options in (("vcf", []), ("vcf", ["--vcard4"]), ("vcf", ["--vcard21"]),
                                 ("csv", [])):
                with self.subTest(book=name, format=ext, options=options):
                    self.convert(*options, original, self.path("book." + ext))
                    back = run(self.path("book." + ext), self.path("back.bin"))
                    if records:
                        self.assertEqual(back.returncode, 0, back.stderr.decode())
                        self.assertEqual(self.read("back.bin"), image(records))
                    else:
                        # A file of no contact never replaces a book.
                        self.assertEqual(back.returncode, 2)
                        self.assertFalse(os.path.exists(self.path("back.bin")))

    def test_standard_input_and_output(self):
        data = image(EVERY_BYTE)
        for fmt in ("vcf", "csv", "bin"):
            with self.subTest(fmt):
                out = self.convert("--from", "bin", "-", "--to", fmt, "-", stdin=data).stdout
                back = self.convert("--from", fmt, "-", "--to=bin", "-", stdin=out).stdout
                self.assertEqual(back, data)

    def test_bin_input_follows_the_open_rules(self):
        # A gap at slot 2 ends the records; blanks around texts are trimmed;
        # an oversized length byte reads as the field's capacity; the
        # signature and the count are not looked at.
        data = bytearray(image([[b" Anna ", b"123456789012345", b"", b"", b"", b""],
                                [b" ", b"", b"", b"", b"", b""],
                                [b"Lost", b"", b"", b"", b"", b""]]))
        data[0:16] = b"X" * 16
        data[20] = 77
        data[32 + 16] = 200
        data += b"tail"
        out = self.convert("--from", "bin", "-", "--to", "csv", "-", stdin=bytes(data)).stdout
        self.assertEqual(out, b"Name,Mobile,Tel,E_mail,QQ,Fax\r\nAnna,123456789012345,,,,\r\n")


class Messages(ToolTest):
    def fails(self, status, args, message, stdin=b""):
        result = run(*args, stdin=stdin)
        self.assertEqual(result.returncode, status, result.stderr.decode())
        self.assertEqual(result.stderr.decode(), message + "\n")
        self.assertEqual(result.stdout, b"")

    def test_usage(self):
        self.fails(1, ["a.bin"], "mirvane-convert: needs INPUT and OUTPUT; see --help")
        self.fails(1, ["--fast", "a.bin", "b.vcf"],
                   "mirvane-convert: unknown option --fast; see --help")
        self.fails(1, ["a.bin", "-"], "mirvane-convert: '-' needs --to bin, vcf or csv; see --help")
        self.fails(1, ["--vcard21", "a.bin", "b.vcf", "--vcard4"],
                   "mirvane-convert: --vcard21 and --vcard4: give one vCard version; see --help")
        self.fails(1, ["--encoding", "ebcdic", "a.csv", "b.bin"],
                   "mirvane-convert: --encoding ebcdic: the encodings are utf-8, utf-16,"
                   " windows-1251, koi8-r, cp866, windows-1252, windows-1250, iso-8859-2 and"
                   " shift-jis; see --help")

    def test_help_and_version(self):
        self.assertTrue(self.convert("--help").stdout.startswith(b"Usage: mirvane-convert "))
        self.assertEqual(self.convert("--version").stdout, b"mirvane-convert 2.0\n")

    def test_bad_input(self):
        missing = self.path("missing.vcf")
        self.fails(2, [missing, "-", "--to", "csv"], "mirvane-convert: %s: File not found" % missing)
        for name in ("folder.vcf", "folder.csv", "folder.bin"):
            folder = self.path(name)
            os.mkdir(folder)
            self.fails(2, [folder, "-", "--to", "vcf"],
                       "mirvane-convert: %s: File access denied" % folder)
        short = self.write("short.bin", image([])[:-1])
        self.fails(2, [short, self.path("o.csv")],
                   "mirvane-convert: %s: Read beyond end of file" % short)
        self.fails(2, ["--from", "bin", "-", "--to", "csv", "-"],
                   "mirvane-convert: <stdin>: Read beyond end of file", stdin=b"x" * 100)
        broken = self.write("broken.vcf", "Name,Mobile\r\nAnna,1\r\n")
        self.fails(2, [broken, self.path("o.bin")],
                   "mirvane-convert: %s:1: expected BEGIN:VCARD" % broken)
        self.fails(2, ["--from", "csv", "-", "--to", "bin", "-"],
                   "mirvane-convert: <stdin>:2: 2 fields where the header has 1",
                   stdin=b"Name\r\nA,B\r\n")

    def test_warnings_name_the_contact_and_the_field(self):
        vcf = self.write("in.vcf", card("Zoë", "TEL;TYPE=cell:1", "TEL;TYPE=cell:2")
                         + card("A very long name indeed"))
        result = run(vcf, self.path("out.bin"))
        self.assertEqual(result.returncode, 0)
        self.assertEqual(result.stderr.decode().splitlines(), [
            "mirvane-convert: %s:1: warning: contact \"Zoë\": Name: "
            "letters not in Windows-1251 stored as their base letters: \"ë\" as \"e\"" % vcf,
            "mirvane-convert: %s:5: warning: contact \"Zoë\": Mobile: kept \"1\", dropped \"2\""
            % vcf,
            "mirvane-convert: %s:7: warning: contact \"A very long name indeed\": Name: "
            "cut to 15 characters: \"A very long nam\"" % vcf,
        ])
        self.assertEqual(tool.records_of(self.read("out.bin"))[0][0], b"Zoe")


def cards(names, special=None):
    """A card for each name; `special` gives some of them (by number, from
    1) other lines. Cards of names alone take four lines each."""
    special = special or {}
    return "".join(card(name, *special.get(n, [])) for n, name in enumerate(names, 1))


def numbered(count, odd=None):
    """N1, N2, ... with some replaced by the names that `odd` gives."""
    odd = odd or {}
    return [odd.get(n, "N%d" % n) for n in range(1, count + 1)]


def line_of(n):
    return 4 * n - 3


def names_only(names):
    return [[name.encode("cp1251", "replace")] + [b""] * 5 for name in names]


OMEGA = {5: "Ω", 120: "Ω"}
LATE_OMEGA = {120: "Ω"}
KEPT = "{f}: kept the first 100 of 130 contacts"
LOST = "contact \"Ω\": Name: 1 character(s) not in Windows-1251 became \"?\""
SHARED = "3 contacts are named \"Anna\"; the window's modify and delete act on each of them"

def row(*cells):
    return [c.encode("cp1251") for c in cells] + [b""] * (6 - len(cells))


NO_COLON = "cannot be read (no ':' between a property's name and value); skipped"

# What a user meets importing a vCard or CSV: (what, the file's text, or
# its name and bytes, options, exit status, standard error with {f} for the
# file, the records written or None when nothing may be written).
IMPORTS = [
    ("an empty file never replaces the book", "", [], 2, ["{f}: holds no contacts"], None),
    ("nor does one of blank lines", "\r\n \r\n\t\n", [], 2, ["{f}: holds no contacts"], None),
    ("stray blanks and old Mac line ends",
     "BEGIN:VCARD \rVERSION:3.0\rFN :Anna\rTEL;TYPE=cell:1\rEND:VCARD\t\r", [], 0, [],
     [row("Anna", "1")]),
    ("Apple's labels name the fields",
     card("Anna", "item1.TEL:8 916", "item1.X-ABLabel:_$!<Mobile>!$_", "item2.TEL:8 495",
          "item2.X-ABLabel:_$!<Home>!$_", "item3.TEL:8 496", "item3.X-ABLabel:_$!<HomeFAX>!$_"),
     [], 0, [], [row("Anna", "8 916", "8 495", "", "", "8 496")]),
    ("labels typed in Russian",
     card("Анна", "item1.TEL:+7 495 000-00-01", "item1.X-ABLabel:Рабочий",
          "item2.TEL:8 900 000 00 02", "item2.X-ABLabel:Мобильный"), [], 0,
     ["{f}:4: warning: contact \"Анна\": number \"+7 495 000-00-01\" (Рабочий) stored as Tel"],
     [row("Анна", "8 900 000 00 02", "+7 495 000-00-01")]),
    ("a Russian Outlook's CSV",
     ("in.csv", ('"Имя","Отчество","Фамилия","Мобильный телефон","Домашний телефон",'
                 '"Рабочий телефон","Адрес эл. почты"\r\n"Ян","Ильич","Ли",'
                 '"8 900 000 00 01","","+7 495 000-00-02","li@example.ru"\r\n').encode("cp1251")),
     [], 0, ["{f}: warning: not UTF-8; read as Windows-1251",
             "{f}:2: warning: contact \"Ян Ильич Ли\": number \"+7 495 000-00-02\" "
             "(Рабочий телефон) stored as Tel"],
     [row("Ян Ильич Ли", "8 900 000 00 01", "+7 495 000-00-02", "li@example.ru")]),
    ("a Russian Thunderbird's CSV",
     ("in.csv", "Имя,Фамилия,Отображаемое имя,Основной адрес эл. почты,Мобильный телефон,\r\n"
                "Нина,Белова,Нина Б.,nina@example.ru,8 921 000 00 03,\r\n"), [], 0, [],
     [row("Нина Б.", "8 921 000 00 03", "", "nina@example.ru")]),
    ("the window's field names as a header",
     ("in.csv", "Ф.И.О.,Мобильный,Домашний,E-mail,ICQ,Факс\r\nАнна,1,2,a@example.ru,3,4\r\n"),
     [], 0, [], [row("Анна", "1", "2", "a@example.ru", "3", "4")]),
    ("a phone backup's and LinkedIn's headers",
     ("in.csv", "Name,Phone,Email Address\r\nAnna,+7 900,anna@example.com\r\n"), [], 0,
     ["{f}:2: warning: contact \"Anna\": number \"+7 900\" (Phone) stored as Mobile"],
     [row("Anna", "+7 900", "", "anna@example.com")]),
    ("joined exports' marks, Excel's separator line and a separator ending each row",
     ("in.csv", b"\xef\xbb\xbf\xef\xbb\xbfsep=;\r\nFirst Name;Mobile Phone;\r\n"
                + "Анна;1;;\r\n".encode() + b"\xef\xbb\xbf" + "Борис;2;;\r\n".encode()),
     [], 0, [], [row("Анна", "1"), row("Борис", "2")]),
    ("a Google CSV whose download stopped inside a letter",
     ("in.csv", "Name,Given Name,Family Name,Phone 1 - Type,Phone 1 - Value\r\n"
                "Анна Иванова,Анна,Иванова,Mobile,8 900 000 00 01\r\n".encode()
                + "Вера Л,Вера,Л,Рабочий".encode()[:-1]),
     [], 0, ["{f}:3: warning: contact \"Вера Л\": the file ends inside a letter of column "
             "\"Phone 1 - Type\"; that letter is lost"],
     [row("Анна Иванова", "8 900 000 00 01"), row("Вера Л")]),
    ("a UTF-8 file with a row pasted from a Windows-1251 sheet",
     ("in.csv", "Name,Mobile\r\nАнна Иванова,1\r\n".encode()
                + "Борис Ли,2\r\n".encode("cp1251") + "Вера,3\r\n".encode()), [], 0,
     ["{f}:3: warning: not UTF-8; read as Windows-1251"],
     [row("Анна Иванова", "1"), row("Борис Ли", "2"), row("Вера", "3")]),
    ("an iPhone's tel: number and its ICQ under a service type",
     card("Анна", "TEL;TYPE=cell:tel:+79001234567", "IMPP;X-SERVICE-TYPE=ICQ:aim:123456789"),
     [], 0, [], [row("Анна", "+79001234567", "", "", "123456789")]),
    ("Android 2.1 whose CR LF became CR CR LF",
     "BEGIN:VCARD\r\r\nVERSION:2.1\r\r\nFN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:"
     "=D0=9E=D0=BB=D1=8C=D0=B3=D0=B0 =D0=9F=D0=B5=D1=82=D1=80=D0=BE=\r\r\n=D0=B2=D0=B0\r\r\n"
     "END:VCARD\r\r\n", [], 0, [], [row("Ольга Петрова")]),
    ("a 2.1 name in base64",
     "BEGIN:VCARD\r\nVERSION:2.1\r\n"
     "N;CHARSET=UTF-8;ENCODING=BASE64:0J/QtdGC0YDQvtCyO9Cf0LDQstC10Ls7Ozs=\r\n"
     "FN;CHARSET=UTF-8;ENCODING=BASE64:0J/QsNCy0LXQuyDQn9C10YLRgNC+0LI=\r\n\r\nEND:VCARD\r\n",
     [], 0, [], [row("Павел Петров")]),
    ("a 4.0 name in English and in Russian",
     "BEGIN:VCARD\r\nVERSION:4.0\r\nFN;ALTID=1;LANGUAGE=en:Anna Ivanova\r\n"
     "FN;ALTID=1;LANGUAGE=ru:Анна Иванова\r\nEND:VCARD\r\n", [], 0, [], [row("Анна Иванова")]),
    ("UTF-16 with its mark", ("in.csv", "Name,Mobile\r\nАнна,1\r\n".encode("utf-16")), [], 0, [],
     [row("Анна", "1")]),
    ("an Exchange path gives way to the address",
     ("in.csv", "First Name,Last Name,E-mail Address,E-mail 2 Address\r\n"
                "Анна,Иванова,/o=ExchangeLabs/cn=anna,anna@example.com\r\n"), [], 0,
     ["{f}:2: warning: contact \"Анна Иванова\": E_mail: kept \"anna@example.com\", "
      "dropped \"/o=ExchangeLabs/cn=anna\""], [row("Анна Иванова", "", "", "anna@example.com")]),
    ("invisible marks leave no trace", card("Anna", "TEL;TYPE=home:\u200e+7 (495) 123-45-67\u200f"),
     [], 0, [], [row("Anna", "", "+7 (495) 123-45-67")]),
    ("a company card is named by its organization",
     "BEGIN:VCARD\r\nVERSION:3.0\r\nN:;;;;\r\nORG:Romashka;Sales\r\nTEL;TYPE=work:123\r\n"
     "END:VCARD\r\n", [], 0,
     ["{f}:1: warning: contact \"Romashka\": no name; named by its organization",
      "{f}:5: warning: contact \"Romashka\": number \"123\" (work) stored as Mobile"],
     [row("Romashka", "123")]),
    ("a short row has its last cells empty", ("in.csv", "Name,Mobile\r\nAnna,1\r\nBob\r\n"),
     [], 0, [], [row("Anna", "1"), row("Bob")]),
    ("two exports joined by cat",
     ("in.vcf", b"\xef\xbb\xbf" + card("Anna", "TEL;TYPE=cell:1").rstrip("\r\n").encode()
      + b"\xef\xbb\xbf" + card("Bob", "TEL;TYPE=home:2").encode()), [], 0, [],
     [row("Anna", "1"), row("Bob", "", "2")]),
    ("an assistant's card is no part of the boss's",
     "BEGIN:VCARD\r\nVERSION:2.1\r\nFN:Boss\r\nAGENT:\r\nBEGIN:VCARD\r\nFN:Assistant\r\n"
     "TEL;CELL:2\r\nEND:VCARD\r\nTEL;CELL:1\r\nEND:VCARD\r\n", [], 0,
     ["{f}:5: warning: contact \"Boss\": AGENT holds a card of its own; left out"],
     [row("Boss", "1")]),
    ("a group and a card exported twice do not overfill the book",
     cards(numbered(99)) + "BEGIN:VCARD\r\nVERSION:4.0\r\nKIND:group\r\nFN:G\r\nEND:VCARD\r\n"
     + card("N100", "UID:x") + card("N100", "UID:x"), [], 0, [], names_only(numbered(100))),
    ("a named charset and decomposed letters",
     ("in.vcf", b"BEGIN:VCARD\r\nVERSION:2.1\r\nFN;CHARSET=KOI8-R:" + "Пётр".encode("koi8_r")
      + b"\r\nEND:VCARD\r\n" + card("Е\u0308жик").encode()), [], 0, [],
     [row("Пётр"), row("Ёжик")]),
    ("mailto:, QQ and a trunk zero", card("Li", "EMAIL:mailto:li@example.com", "X-QQ:123",
                                            "TEL;TYPE=cell:+44 (0)7700 900123"), [], 0, [],
     [row("Li", "+447700900123", "", "li@example.com", "123")]),
    ("a photo's stray line is skipped, the card kept",
     card("Boris", "PHOTO;ENCODING=b;TYPE=JPEG:/9j/4AAQ", "2wBDAAMCAgMCAgMD", "TEL;TYPE=cell:1"),
     [], 0, ["{f}:5: warning: contact \"Boris\": line 5 " + NO_COLON], [row("Boris", "1")]),
    ("formatted numbers lose their separators to fit",
     card("Anna", "TEL;TYPE=cell:+7 (916) 123-45-67", "TEL;TYPE=fax:+7 916 000-11-22",
          "TEL;TYPE=home:+7 (495) 123-45-67"), [], 0, [],
     [[b"Anna", b"+79161234567", b"+7 (495) 123-45-67", b"", b"", b"+79160001122"]]),
    ("a number still too long is cut and named",
     card("Anna", "TEL;TYPE=cell:+44 7700 900123 4567"), [], 0,
     ["{f}:1: warning: contact \"Anna\": Mobile: \"+44 7700 900123 4567\" "
      "cut to 15 characters: \"+44770090012345\""],
     [[b"Anna", b"+44770090012345", b"", b"", b"", b""]]),
    ("an extension where the field has no room for it",
     card("Анна", "TEL;TYPE=work:+7(900)1234567 доб. 12"), [], 0,
     ["{f}:4: warning: contact \"Анна\": number \"+7(900)1234567 доб. 12\" (work) stored as "
      "Mobile",
      "{f}:4: warning: contact \"Анна\": Mobile: \"+7(900)1234567 доб. 12\" stored as "
      "\"+79001234567\", without its extension"],
     [row("Анна", "+79001234567")]),
    ("a shared name is named once", cards(["Anna", "Bob", "Anna", " Anna "]), [], 0,
     ["{f}:9: warning: " + SHARED], names_only(["Anna", "Bob", "Anna", "Anna"])),
    ("--strict fails on the first warning", cards(["Anna", "Ω", "Anna"]), ["--strict"], 2,
     ["{f}:5: " + LOST], None),
    ("more than 100 are refused", cards(numbered(130)), [], 2,
     ["{f}: holds 130 contacts; a phone book holds 100; --first-100 keeps the first 100"], None),
    ("--first-100 warns only of the kept and says how many it kept",
     cards(numbered(130, OMEGA)), ["--first-100"], 0,
     ["{f}:%d: warning: %s" % (line_of(5), LOST), KEPT], names_only(numbered(100, OMEGA))),
    ("--strict concerns only the kept", cards(numbered(130, LATE_OMEGA)),
     ["--strict", "--first-100"], 0, [KEPT], names_only(numbered(100))),
    ("--strict fails on a kept contact's warning", cards(numbered(130, OMEGA)),
     ["--first-100", "--strict"], 2, ["{f}:%d: %s" % (line_of(5), LOST)], None),
    ("a contact past the 100th is neither counted twice nor named",
     cards(numbered(101, {50: "N1", 101: "N1"})), ["--first-100"], 0,
     ["{f}:%d: warning: 2 contacts are named \"N1\"; the window's modify and delete act on each "
      "of them" % line_of(50), "{f}: kept the first 100 of 101 contacts"],
     names_only(numbered(100, {50: "N1"}))),
    ("a German Outlook's CSV in its code page",
     ("in.csv", ('"Vorname","Nachname","Mobiltelefon","Telefon privat","Fax gesch\u00e4ftlich",'
                 '"E-Mail-Adresse"\r\n"J\u00fcrgen","Wei\u00df","+49 170 1234567","","",'
                 '"jw@example.de"\r\n').encode("cp1252")), [], 0,
     ["{f}: warning: not UTF-8; read as Windows-1252",
      "{f}:2: warning: contact \"J\u00fcrgen Wei\u00df\": Name: letters not in Windows-1251 "
      "stored as their base letters: \"\u00fc\" as \"u\", \"\u00df\" as \"ss\""],
     [row("Jurgen Weiss", "+49 170 1234567", "", "jw@example.de")]),
    ("a Ukrainian Outlook's CSV in its code page",
     ("in.csv", ('"Ім\'я","Прізвище","Мобільний телефон","Домашній факс"\r\n'
                 '"Олена","Ґонта","+380 67 000-11-22","+380 44 000-33-44"\r\n').encode("cp1251")),
     [], 0, ["{f}: warning: not UTF-8; read as Windows-1251"],
     [row("Олена Ґонта", "+380670001122", "", "", "", "+380440003344")]),
    ("KOI8-R text", ("in.csv", "Name,Mobile\r\nИванов Пётр,1\r\nСидорова Ольга,2\r\n"
                                .encode("koi8_r")), [], 0,
     ["{f}: warning: not UTF-8; read as KOI8-R"], [row("Иванов Пётр", "1"), row("Сидорова Ольга", "2")]),
    ("UTF-16 without its mark", ("in.csv", "Name,Mobile\r\nАнна,1\r\n".encode("utf-16-le")),
     [], 0, ["{f}: warning: no byte order mark; read as UTF-16LE"], [row("Анна", "1")]),
    ("a name cut at a blank loses the blank", card("Apple Computer AG"), [], 0,
     ["{f}:1: warning: contact \"Apple Computer AG\": Name: cut to 15 characters: "
      "\"Apple Computer\""], [row("Apple Computer")]),
    ("a name with an unquoted comma is refused, not read shifted",
     ("in.csv", "Name,Mobile,Tel\r\nИванов, Пётр,+7 900,\r\nАнна,1,2\r\n"), [], 2,
     ["{f}:2: 4 fields where the header has 3"], None),
    ("an exporter's line before the first card",
     "ENCODING:UTF-8\r\n" + card("Anna", "TEL;TYPE=cell:1"), [], 0,
     ["{f}:1: warning: line 1 before the first BEGIN:VCARD; skipped"], [row("Anna", "1")]),
    ("an assistant's card inline in a 3.0 AGENT",
     card("Boss", "AGENT:BEGIN:VCARD\\nFN:Assistant\\nTEL:2\\nEND:VCARD\\n", "TEL;TYPE=cell:1"),
     [], 0, ["{f}:4: warning: contact \"Boss\": AGENT holds a card of its own; left out"],
     [row("Boss", "1")]),
]


class Imports(ToolTest):
    def test_imports(self):
        old = b"the previous content"
        for what, text, options, status, messages, records in IMPORTS:
            with self.subTest(what):
                name, content = text if isinstance(text, tuple) else ("in.vcf", text)
                source = self.write(name, content)
                out = self.write("out.bin", old)
                result = run(*options, source, out)
                self.assertEqual(result.returncode, status, result.stderr.decode())
                self.assertEqual(result.stderr.decode().splitlines(),
                                 ["mirvane-convert: " + m.format(f=source) for m in messages])
                if records is None:
                    self.assertEqual(self.read("out.bin"), old)
                    self.assertEqual(sorted(os.listdir(self.dir)), [name, "out.bin"])
                    self.assertEqual(run(*options, source, "--to", "bin", "-").stdout, b"")
                else:
                    self.assertEqual(tool.records_of(self.read("out.bin")), records)
                os.remove(source)


LIMIT = 64 << 20


class InputSize(ToolTest):
    """A vCard or CSV input above 64 MiB is refused in bounded memory; a
    pipe of a normal export is read."""

    def setUp(self):
        super().setUp()
        self.out = self.write("out.bin", b"old")
        # Room for a read up to the limit, not for /dev/zero read to its end.
        # AddressSanitizer reserves more address space than any such limit.
        with open(tool.TOOL, "rb") as f:
            sanitized = b"__asan_init" in f.read()
        self.memory = None if sanitized else lambda: resource.setrlimit(
            resource.RLIMIT_AS, (512 << 20, 512 << 20))

    def refused(self, shown, args, stdin):
        result = run(*args, self.out, stdin=stdin, preexec_fn=self.memory)
        self.assertEqual((result.returncode, result.stderr.decode()),
                         (2, "mirvane-convert: %s: larger than 64 MiB; nothing written\n" % shown))
        self.assertEqual(self.read("out.bin"), b"old")

    def test_larger_inputs_are_refused(self):
        big = self.path("big.vcf")
        with open(big, "wb") as f:
            f.truncate(LIMIT + 1)
        for name, shown, args, stdin in [
                ("endless device", "/dev/zero", ["--from", "vcf", "/dev/zero"], "/dev/null"),
                ("file over the limit", big, ["--from", "csv", big], "/dev/null"),
                ("standard input over the limit", "<stdin>", ["--from", "vcf", "-"], big)]:
            with self.subTest(name), open(stdin, "rb") as f:
                self.refused(shown, args, stdin=f)

    def test_a_pipe_of_a_normal_export_is_read(self):
        vcf = self.write("in.vcf", cards(["Anna", "Bob"]))
        result = subprocess.run(["bash", "-c", '"$0" --from vcf <(cat "$1") "$2"',
                                 tool.TOOL, vcf, self.out], capture_output=True, timeout=30)
        self.assertEqual((result.returncode, result.stderr), (0, b""))
        self.assertEqual(tool.records_of(self.read("out.bin")), names_only(["Anna", "Bob"]))


class Versions(ToolTest):
    def test_each_version_flag_writes_its_version(self):
        src = self.write("src.bin", image([cp1251(["Анна", "1", "", "", "", ""])]))
        for options, version in [([], b"3.0"), (["--vcard3"], b"3.0"), (["--vcard4"], b"4.0"),
                                 (["--vcard21"], b"2.1")]:
            with self.subTest(options=options):
                out = self.convert(*options, src, "--to", "vcf", "-").stdout
                self.assertEqual(out.split(b"\r\n")[:2], [b"BEGIN:VCARD", b"VERSION:" + version])


class Encodings(ToolTest):
    def test_a_windows_1251_csv(self):
        csv = self.write("in.csv", "Name,Mobile\r\nИванов Иван,1\r\n".encode("cp1251"))
        out = self.path("out.bin")
        self.convert("--encoding", "windows-1251", csv, out)
        self.assertEqual(tool.records_of(self.read("out.bin")),
                         [cp1251(["Иванов Иван", "1", "", "", "", ""])])
        detected = run(csv, out)
        self.assertEqual(detected.returncode, 0)
        self.assertEqual(len(detected.stderr.splitlines()), 1, "one warning for the file")
        self.assertEqual(run("--encoding=utf-8", csv, out).returncode, 2)


class NothingWrittenOnError(ToolTest):
    def setUp(self):
        super().setUp()
        self.old = b"the previous content"
        self.out = self.write("out.bin", self.old)

    def assertUntouched(self):
        self.assertEqual(self.read("out.bin"), self.old)
        self.assertEqual(sorted(os.listdir(self.dir)), sorted(self.expected_names))

    def test_a_file_size_limit_fails_the_write_and_keeps_the_old_file(self):
        src = self.write("src.bin", image(FULL))
        self.expected_names = ["out.bin", "src.bin"]

        def limit():
            signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
            resource.setrlimit(resource.RLIMIT_FSIZE, (4096, resource.RLIM_INFINITY))

        for out in (self.out, self.path("out.vcf")):
            with self.subTest(out):
                if out.endswith("vcf"):
                    self.write("out.vcf", self.old)
                    self.expected_names.append("out.vcf")
                result = run(src, out, preexec_fn=limit)
                self.assertEqual((result.returncode, result.stderr.decode()),
                                 (3, "mirvane-convert: %s: Disk full\n" % out))
                self.assertUntouched()

    def test_failure_to_write_standard_output(self):
        src = self.write("src.bin", image(FULL))
        self.expected_names = ["out.bin", "src.bin"]
        with open("/dev/full", "wb") as full:
            result = run(src, "--to", "vcf", "-", stdout=full)
        self.assertEqual((result.returncode, result.stderr.decode()),
                         (3, "mirvane-convert: <stdout>: Disk full\n"))

    def test_a_read_only_output_is_refused_and_kept(self):
        src = self.write("src.bin", image(FULL))
        self.expected_names = ["out.bin", "src.bin"]
        os.chmod(self.out, 0o444)
        # Root passes over file permissions unless it gives up the right to.
        prefix = (["setpriv", "--bounding-set=-dac_override,-dac_read_search"]
                  if os.geteuid() == 0 else [])
        result = subprocess.run([*prefix, tool.TOOL, src, self.out], capture_output=True,
                                timeout=30)
        self.assertEqual((result.returncode, result.stderr.decode()),
                         (3, "mirvane-convert: %s: File access denied\n" % self.out))
        self.assertUntouched()

    def test_a_missing_folder_fails_the_write(self):
        src = self.write("src.bin", image(FULL))
        out = self.path("no/such/out.csv")
        result = run(src, out)
        self.assertEqual((result.returncode, result.stderr.decode()),
                         (3, "mirvane-convert: %s: Invalid filename\n" % out))


if __name__ == "__main__":
    tool.main()
