"""The two files the program writes, built and read independently of it.

A record is a tuple of six texts: name, mobile, home number, e-mail,
messenger number, fax; ASCII here, so one byte a character.
"""

SIGNATURE = b"Vexlomardinquist"
FILE_SIZE = 12832
SLOTS = 100
SLOT_SIZE = 128
HEADER_SIZE = 32
COUNT_OFFSET = 20
FIELD_WIDTHS = (16, 16, 32, 32, 16, 16)  # a length byte, then the text

EMPTY = ("",) * 6


def record(*texts):
    return tuple(texts) + ("",) * (6 - len(texts))


def image(records):
    """The phone book file of these records, as the program writes it."""
    header = bytearray(HEADER_SIZE)
    header[:16] = SIGNATURE
    header[COUNT_OFFSET] = len(records)
    slots = bytearray(SLOTS * SLOT_SIZE)
    for slot, texts in enumerate(records):
        offset = slot * SLOT_SIZE
        for text, width in zip(texts, FIELD_WIDTHS):
            data = text.encode("ascii")
            slots[offset:offset + 1 + len(data)] = bytes([len(data)]) + data
            offset += width
    return bytes(header + slots)


def slots_of(data):
    """The six texts of every slot of a phone book file."""
    slots = []
    for slot in range(SLOTS):
        offset = HEADER_SIZE + slot * SLOT_SIZE
        texts = []
        for width in FIELD_WIDTHS:
            length = data[offset]
            texts.append(data[offset + 1:offset + 1 + length].decode("ascii", "replace"))
            offset += width
        slots.append(tuple(texts))
    return slots


def export(records):
    """The text report "mirvane.txt" of these records."""
    lines = [f"Total Telphone Number:{len(records)}"]
    for number, (name, mobile, tel, email, qq, fax) in enumerate(records, 1):
        lines += ["", f"No:{number}", f"Name:{name}", f"Mobile:{mobile}", f"Telphone:{tel}",
                  f"E-mail:{email}", f"QQ:{qq}", f"Fax:{fax}"]
    lines += ["", "END!"]
    return "".join(line + "\r\n" for line in lines).encode("ascii")
