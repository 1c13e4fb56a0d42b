"""The card patcher's table read back by python3-vobject, as a phone's
reader would: each patched card shows the values it was given, and has
no fault a strict phone would refuse.

    patched_cards_test.py SYNC_ENGINE_TEST
"""

import glob
import os
import subprocess
import sys
import tempfile
import unittest

import phone_cards

ENGINE_TEST = None


class PatchedCards(unittest.TestCase):
    def test_vobject_reads_what_the_book_holds(self):
        with tempfile.TemporaryDirectory() as folder:
            subprocess.run([ENGINE_TEST, "--gtest_filter=*/CardPatch.*"], check=True,
                           capture_output=True, timeout=60,
                           env=dict(os.environ, MIRVANE_PATCHED_CARDS=folder))
            cards = sorted(glob.glob(os.path.join(folder, "*.vcf")))
            self.assertGreater(len(cards), 0)
            for path in cards:
                with self.subTest(os.path.basename(path)):
                    with open(path, encoding="utf-8", newline="") as f:
                        card = f.read()
                    with open(path[:-4] + ".fields", encoding="utf-8") as f:
                        values = tuple(f.read().split("\n")[:6])
                    self.assertEqual(phone_cards.card_fields(card), values)
                    self.assertEqual(phone_cards.card_faults(card), [])


if __name__ == "__main__":
    ENGINE_TEST = os.path.abspath(sys.argv.pop(1))
    unittest.main()
