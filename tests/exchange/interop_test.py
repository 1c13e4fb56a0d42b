"""Programs we did not write read what mirvane-convert writes, and it reads
what they write: Debian's python3-vobject for vCard, Python's csv module."""

import csv
import io
import urllib.parse

import vobject

import tool
from phonebook_image import FIELD_WIDTHS, image
from tool import COLUMNS, ToolTest, cp1251, records_of

# Texts a phone book holds, with what the formats must escape or fold.
SAMPLE = [
    ["Иванов Иван", "+7 900 555 0101", "8 (495) 123-45-67", "ivan@пример.рф", "123456789",
     "8 495 000"],
    ["Щукин, Ёжик; \\", "1,2;3", "a\nb", "\"q\"@x.ru", "12 34/5", "\\"],
    ["ЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯ", "ЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖ", "ЩЩЩЩЩЩЩЩЩЩЩЩЩЩЩЩЩЩЩЩЩЩЩЩЩЩЩЩЩЩЩ",
     "ЁЁЁЁЁЁЁЁЁЁЁЁЁЁЁЁЁЁЁЁЁЁЁЁЁЁЁЁЁЁЁ", "№№№№№№№№№№№№№№№", "€€€€€€€€€€€€€€€"],
    ["Only a name", "", "", "", "", ""],
]
FULL = [["Contact %d" % n] + ["%d" % n + "x" * (w - 1 - len(str(n))) for w in FIELD_WIDTHS[1:]]
        for n in range(1, 101)]
BOOKS = {"sample": SAMPLE, "full": FULL}
# vCard 2.1 has no escape for a backslash; its readers differ on the rest.
PLAIN_BOOKS = {"plain": [SAMPLE[0], SAMPLE[2], SAMPLE[3]], "full": FULL}


def windows_1251(data):
    """Our code page: Python's, but 0x98, which it leaves out, is U+0098."""
    return "".join("\x98" if b == 0x98 else bytes([b]).decode("cp1251") for b in data)


def fields_of_card(card):
    """The six texts that a vobject card holds, by our mapping."""
    fields = [card.fn.value, "", "", "", "", ""]
    for tel in card.contents.get("tel", []):
        # vCard 2.1 names its types bare: TEL;CELL:1.
        types = [t.lower() for t in tel.params.get("TYPE", []) + tel.singletonparams]
        field_of = {"cell": 1, "home": 2, "fax": 5}
        fields[field_of[next(t for t in types if t in field_of)]] = tel.value
    if "email" in card.contents:
        fields[3] = card.email.value
    if "impp" in card.contents:
        uri = card.impp.value
        assert uri.startswith("icq:"), uri
        fields[4] = urllib.parse.unquote(uri[len("icq:"):])
    elif "x-icq" in card.contents:
        fields[4] = card.x_icq.value
    return fields


# Each version option, the version that vobject must find, and the books.
VERSIONS = [([], "3.0", BOOKS), (["--vcard3"], "3.0", BOOKS), (["--vcard4"], "4.0", BOOKS),
            (["--vcard21"], "2.1", PLAIN_BOOKS)]


class VobjectReadsOurCards(ToolTest):
    def test_each_version(self):
        for options, version, books in VERSIONS:
            for name, records in books.items():
                with self.subTest(book=name, version=version):
                    self.write("book.bin", image([cp1251(r) for r in records]))
                    self.convert(*options, self.path("book.bin"), self.path("book.vcf"))
                    text = self.read("book.vcf").decode("utf-8")
                    # vobject joins 2.1's soft line breaks only when asked to.
                    cards = list(vobject.readComponents(text, allowQP=version == "2.1"))
                    self.assertEqual([fields_of_card(card) for card in cards], records)
                    self.assertEqual([card.n.value.family for card in cards],
                                     [record[0] for record in records])
                    self.assertEqual({card.version.value for card in cards}, {version})

    def test_every_byte(self):
        # vCard has no escape for a carriage return: vobject keeps our "\r".
        records = [[windows_1251(text) for text in record] for record in tool.EVERY_BYTE]
        self.write("book.bin", image(tool.EVERY_BYTE))
        self.convert(self.path("book.bin"), self.path("book.vcf"))
        cards = list(vobject.readComponents(self.read("book.vcf").decode("utf-8")))
        self.assertEqual([fields_of_card(card) for card in cards],
                         [[text.replace("\r", "\\r") for text in record] for record in records])


class WeReadVobjectCards(ToolTest):
    def card(self, name, tels=(), email=None, icq=None):
        card = vobject.vCard()
        card.add("fn").value = name
        card.add("n").value = vobject.vcard.Name(family=name)
        for kind, number in tels:
            tel = card.add("tel")
            tel.value = number
            tel.type_param = kind
        if email:
            card.add("email").value = email
        if icq:
            card.add("x-icq").value = icq
        return card.serialize()

    def test_folded_escaped_cyrillic(self):
        long_name = "Константинопольский, Константин; Константинович, " * 2
        text = (self.card(long_name, [("CELL", "+7 900, доб. 5"), ("HOME", "495;1"),
                                      ("FAX", "812")], "a\\b@x.ru", "4455")
                + self.card("Ёлкина\nАнна", [("cell", "1")]))
        self.assertIn("\r\n ", text, "vobject folds the long name")
        self.write("in.vcf", text)
        result = tool.run(self.path("in.vcf"), self.path("out.bin"))
        self.assertEqual(result.returncode, 0, result.stderr.decode())
        # Only the long name is cut, and the cut is reported.
        self.assertRegex(result.stderr.decode(),
                         r"^mirvane-convert: .*in\.vcf:1: warning: contact "
                         r"\"Константинопольский, .*\": Name: cut to 15")
        self.assertEqual(len(result.stderr.splitlines()), 1)
        self.assertEqual(records_of(self.read("out.bin")), [
            cp1251([long_name[:15], "+7 900, доб. 5", "495;1", "a\\b@x.ru", "4455", "812"]),
            cp1251(["Ёлкина\nАнна", "1", "", "", "", ""]),
        ])


class PythonCsv(ToolTest):
    def test_csv_module_reads_our_csv(self):
        for name, records in BOOKS.items():
            with self.subTest(name):
                self.write("book.bin", image([cp1251(r) for r in records]))
                self.convert(self.path("book.bin"), self.path("book.csv"))
                with open(self.path("book.csv"), newline="", encoding="utf-8") as f:
                    rows = list(csv.reader(f, strict=True))
                self.assertEqual(rows[0], COLUMNS)
                self.assertEqual(rows[1:], records)

    def test_we_read_what_the_csv_module_writes(self):
        rows = [["Петров, Пётр", "+7 \"900\"", "a\r\nb", "", "77", ""],
                ["Semi;colon", "", "", "x@y", "", "fax"]]
        for delimiter in ",;":
            with self.subTest(delimiter=delimiter):
                out = io.StringIO(newline="")
                writer = csv.writer(out, delimiter=delimiter)
                writer.writerow(COLUMNS)
                writer.writerows(rows)
                self.write("in.csv", out.getvalue().encode("utf-8"))
                self.convert(self.path("in.csv"), self.path("out.bin"))
                self.assertEqual(records_of(self.read("out.bin")), [cp1251(r) for r in rows])


if __name__ == "__main__":
    tool.main()
