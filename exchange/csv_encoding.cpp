/*
 * Decides how a CSV file's bytes become UTF-8 before its rows are read. The constructor first sets
 * aside a UTF-8 letter cut short at the text's end, then judges the rest line by line. A file that
 * is all UTF-8 needs nothing more, and a file in another encoding is converted whole. A UTF-8 file
 * with some bad lines leaves decode to convert each bad row as Windows-1251, or to refuse it when
 * UTF-8 was asked for. Converted text lives in converted_, which the caller's view then points
 * into.
 */
#include "exchange/csv_encoding.h"

#include <algorithm>

#include "book/utf8.h"
#include "exchange/encoding_detector.h"
#include "exchange/text_encoding.h"

namespace mirvane {
namespace {

bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The length of the sequence that a lead byte begins, or 0.
std::size_t sequenceLength(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// How many bytes at the text's end begin a letter without finishing it,
// after a last line that is UTF-8 up to them.
std::size_t unfinishedLetter(std::string_view text) {
  const std::size_t lineEnd = text.find_last_of("\r\n");
  const std::string_view last = text.substr(lineEnd == std::string_view::npos ? 0 : lineEnd + 1);
  // This walks back at most three continuation bytes to the lead. For example, a last line ending
  // in a lone 0xD0 gives back 1 with a sequence length of 2, so one byte is cut, provided the line
  // before it is UTF-8.
  for (std::size_t back = 1; back <= std::min<std::size_t>(3, last.size()); ++back) {
    const auto c = static_cast<unsigned char>(last[last.size() - back]);
    if (isContinuation(c)) continue;
    const bool cut = sequenceLength(c) > back &&
                     firstNonUtf8(last.substr(0, last.size() - back)) == std::string_view::npos;
    return cut ? back : 0;
  }
  return 0;
}

struct Lines {
  bool someUtf8 = false;  // a line with bytes beyond ASCII is UTF-8
  bool someNot = false;   // a line is not UTF-8
};

Lines judged(std::string_view text) {
  Lines lines;
  for (std::size_t from = 0; from < text.size() && !(lines.someUtf8 && lines.someNot);) {
    const std::string_view rest = text.substr(from);
    const std::size_t bad = firstNonUtf8(rest);
    // valid holds the whole lines before the first bad byte, and it is empty when that byte is on
    // the first line.
    const std::size_t before = rest.find_last_of("\r\n", bad);
    const std::string_view valid = bad == std::string_view::npos      ? rest
                                   : before == std::string_view::npos ? std::string_view()
                                                                      : rest.substr(0, before + 1);
    lines.someUtf8 = lines.someUtf8 || std::any_of(valid.begin(), valid.end(), [](char c) {
                       return static_cast<unsigned char>(c) >= 0x80;
                     });
    if (bad == std::string_view::npos) break;
    lines.someNot = true;
    from += std::min(rest.find_first_of("\r\n", bad), rest.size());
  }
  return lines;
}

}  // namespace

CellDecoder::CellDecoder(std::string_view& text, TextEncoding encoding, bool marked, ReadSink& sink)
    : sink_(sink) {
  if (isOtherEncoding(encoding)) {
    text = converted_ = textIn(text, encoding);
    return;
  }
  // The cut comes off the text only on the UTF-8 paths below; a file converted whole keeps its
  // last bytes.
  const std::size_t cut = unfinishedLetter(text);
  const Lines lines = judged(text.substr(0, text.size() - cut));
  if (!lines.someNot) {
    reading_ = Reading::Utf8;
  } else if (encoding != TextEncoding::Detect) {
    reading_ = Reading::OnlyUtf8;
  } else if (lines.someUtf8 || marked) {
    reading_ = Reading::EachRow;
  } else {
    const TextEncoding detected = detectedEncoding(text);
    sink_.warn({0, readAsText(detected)});
    text = converted_ = textIn(text, detected);
    return;
  }
  text.remove_suffix(cut);
  cut_ = cut > 0;
}

void CellDecoder::decode(Row& row) {
  if (reading_ == Reading::Utf8) return;
  auto bad = std::find_if(row.cells.begin(), row.cells.end(), [](const std::string& cell) {
    return firstNonUtf8(cell) != std::string_view::npos;
  });
  if (bad == row.cells.end()) return;
  if (reading_ == Reading::OnlyUtf8) {
    const auto at = bad->begin() + static_cast<std::ptrdiff_t>(firstNonUtf8(*bad));
    // A quoted cell can span lines, so the reported line adds the line breaks inside the cell
    // before its bad byte.
    throw FormatError(row.line + static_cast<int>(std::count(bad->begin(), at, '\n')),
                      "not UTF-8 text");
  }
  sink_.warn({row.line, readAsText(TextEncoding::Windows1251)});
  for (std::string& cell : row.cells) cell = codePageText(cell);
}

}  // namespace mirvane
