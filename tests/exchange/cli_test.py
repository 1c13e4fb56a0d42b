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
            for ext, options in (("vcf", []), ("vcf", ["--vcard3"]), ("csv", [])):
                with self.subTest(book=name, format=ext, options=options):
                    self.convert(*options, original, self.path("book." + ext))
                    self.convert(self.path("book." + ext), self.path("back.bin"))
                    self.assertEqual(self.read("back.bin"), image(records))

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

    def test_help_and_version(self):
        self.assertTrue(self.convert("--help").stdout.startswith(b"Usage: mirvane-convert "))
        self.assertEqual(self.convert("--version").stdout, b"mirvane-convert 2.0\n")

    def test_bad_input(self):
        missing = self.path("missing.vcf")
        self.fails(2, [missing, "-", "--to", "csv"], "mirvane-convert: %s: File not found" % missing)
        short = self.write("short.bin", image([])[:-1])
        self.fails(2, [short, self.path("o.csv")],
                   "mirvane-convert: %s: Read beyond end of file" % short)
        self.fails(2, ["--from", "bin", "-", "--to", "csv", "-"],
                   "mirvane-convert: <stdin>: Read beyond end of file", stdin=b"x" * 100)
        broken = self.write("broken.vcf", "BEGIN:VCARD\r\nFN A\r\nEND:VCARD\r\n")
        self.fails(2, [broken, self.path("o.bin")],
                   "mirvane-convert: %s:2: no ':' between a property's name and value" % broken)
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
            "1 character(s) not in Windows-1251 became \"?\"" % vcf,
            "mirvane-convert: %s:5: warning: contact \"Zoë\": Mobile: kept \"1\", dropped \"2\""
            % vcf,
            "mirvane-convert: %s:7: warning: contact \"A very long name indeed\": Name: "
            "cut to 15 characters: \"A very long nam\"" % vcf,
        ])
        self.assertEqual(tool.records_of(self.read("out.bin"))[0][0], b"Zo?")


class NothingWrittenOnError(ToolTest):
    def setUp(self):
        super().setUp()
        self.old = b"the previous content"
        self.out = self.write("out.bin", self.old)

    def assertUntouched(self):
        self.assertEqual(self.read("out.bin"), self.old)
        self.assertEqual(sorted(os.listdir(self.dir)), sorted(self.expected_names))

    def test_too_many_contacts_unless_the_first_hundred(self):
        vcf = self.write("many.vcf", "".join(card("N%d" % n) for n in range(130)))
        self.expected_names = ["out.bin", "many.vcf"]
        result = run(vcf, self.out)
        self.assertEqual((result.returncode, result.stderr.decode()),
                         (2, "mirvane-convert: %s: holds 130 contacts; a phone book holds 100\n"
                          % vcf))
        self.assertUntouched()
        self.convert("--first-100", vcf, self.out)
        records = tool.records_of(self.read("out.bin"))
        self.assertEqual((len(records), records[-1][0]), (100, b"N99"))

    def test_strict_turns_the_first_warning_into_an_error(self):
        vcf = self.write("in.vcf", card("Anna", "IMPP:xmpp:a@x") + card("Ω"))
        self.expected_names = ["out.bin", "in.vcf"]
        result = run("--strict", vcf, self.out)
        self.assertEqual((result.returncode, result.stderr.decode()),
                         (2, "mirvane-convert: %s:4: contact \"Anna\": "
                          "IMPP \"xmpp:a@x\" is not ICQ; dropped\n" % vcf))
        self.assertUntouched()
        self.assertEqual(run("--strict", "--from", "vcf", "-", "--to", "csv", "-",
                             stdin=card("Ω").encode()).stdout, b"")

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
