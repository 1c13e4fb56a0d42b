"""The two files the program writes, built and read independently of it.

A record is a tuple of six texts: name, mobile, home number, e-mail,
messenger number, fax; ASCII here, so one byte a character.
"""

import phonebook_image

EMPTY = ("",) * 6


def record(*texts):
    return tuple(texts) + ("",) * (6 - len(texts))


def image(records):
    """The phone book file of these records, as the program writes it."""
    return phonebook_image.image([[text.encode("ascii") for text in texts] for texts in records])


def slots_of(data):
    """The six texts of every slot of a phone book file."""
    return [tuple(text.decode("ascii", "replace") for text in texts)
            for texts in phonebook_image.slots_of(data)]


def export(records):
    """The text report "mirvane.txt" of these records."""
    lines = [f"Total Telphone Number:{len(records)}"]
    for number, (name, mobile, tel, email, qq, fax) in enumerate(records, 1):
        lines += ["", f"No:{number}", f"Name:{name}", f"Mobile:{mobile}", f"Telphone:{tel}",
                  f"E-mail:{email}", f"QQ:{qq}", f"Fax:{fax}"]
    lines += ["", "END!"]
    return "".join(line + "\r\n" for line in lines).encode("ascii")
