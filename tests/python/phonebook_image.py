"""The phone book file, "Mirvane.bin", built and read independently of the
program: a 32-byte header, then 100 slots of 128 bytes. A slot holds the
six texts name, mobile, home number, e-mail, messenger number and fax, each
a length byte and then the text's bytes in a field of fixed width."""

SIGNATURE = b"Vexlomardinquist"
FILE_SIZE = 12832
SLOTS = 100
SLOT_SIZE = 128
HEADER_SIZE = 32
COUNT_OFFSET = 20
FIELD_WIDTHS = (16, 16, 32, 32, 16, 16)


def image(records):
    """The file the program saves for these records, six byte strings each."""
    data = bytearray(FILE_SIZE)
    data[:len(SIGNATURE)] = SIGNATURE
    data[COUNT_OFFSET] = len(records)
    for slot, texts in enumerate(records):
        offset = HEADER_SIZE + slot * SLOT_SIZE
        for text, width in zip(texts, FIELD_WIDTHS):
            assert len(text) < width
            data[offset:offset + 1 + len(text)] = bytes([len(text)]) + text
            offset += width
    return bytes(data)


def slots_of(data):
    """The six texts of every slot, as byte strings."""
    slots = []
    for slot in range(SLOTS):
        offset = HEADER_SIZE + slot * SLOT_SIZE
        texts = []
        for width in FIELD_WIDTHS:
            texts.append(data[offset + 1:offset + 1 + data[offset]])
            offset += width
        slots.append(tuple(texts))
    return slots


def records_of_image(data):
    """The records of an image up to the first empty name."""
    records = []
    for slot in slots_of(data):
        if not slot[0]:
            break
        records.append(slot)
    return records
