"""Pinyin initials of code captions, for the code picker's search column DmHnd.

Readings come from the Unicode Han database (kMandarin, first reading). Where a
character's first reading is not the one it has in the word at hand, the word
table below decides; it is kept small and covers the words of our captions.
Latin letters and digits stand for themselves (upper case); everything else
(punctuation, blanks) adds nothing.
"""

import bz2
import unicodedata

UNIHAN = "/usr/share/unicode/Unihan_Readings.txt.bz2"

# Words whose polyphonic characters are read otherwise than their first
# reading; the longest matching word wins.
WORD_INITIALS = {
    "行业": "HY",
    "银行": "YH",
    "重庆": "CQ",
    "长沙": "CS",
    "长春": "CC",
    "西藏": "XZ",
    "藏族": "ZZ",
    "会计": "KJ",
    "秘鲁": "BL",
    "音乐": "YY",
    "厦门": "XM",
    "给水": "JS",
    "畜牧": "XM",
    "烹调": "PT",
    "调试": "TS",
    "调整": "TZ",
    "刨插": "BC",
    "轧制": "ZZ",
}

_readings = None


def _load():
    global _readings
    if _readings is None:
        _readings = {}
        with bz2.open(UNIHAN, "rt", encoding="utf-8") as f:
            for line in f:
                if line.startswith("#"):
                    continue
                parts = line.rstrip("\n").split("\t")
                if len(parts) == 3 and parts[1] == "kMandarin":
                    ch = chr(int(parts[0][2:], 16))
                    _readings[ch] = parts[2].split(" ")[0]
    return _readings


def _initial(reading):
    base = unicodedata.normalize("NFD", reading)[0]
    return base.upper()


def char_initial(ch):
    """Initial of one character, or '' when it has none (punctuation)."""
    if ch.isascii():
        return ch.upper() if ch.isalnum() else ""
    if "\uff10" <= ch <= "\uff19" or "\uff21" <= ch <= "\uff3a" or "\uff41" <= ch <= "\uff5a":
        return unicodedata.normalize("NFKC", ch).upper()
    r = _load().get(ch)
    return _initial(r) if r else ""


def initials(text):
    """Pinyin initials of a caption: 汉族 -> HZ, 中国共产党党员 -> ZGGCDDY."""
    out = []
    i = 0
    words = sorted((w for w in WORD_INITIALS if len(w) > 1), key=len, reverse=True)
    while i < len(text):
        for w in words:
            if text.startswith(w, i):
                out.append(WORD_INITIALS[w])
                i += len(w)
                break
        else:
            out.append(char_initial(text[i]))
            i += 1
    return "".join(out)


def polyphones(text):
    """Characters of the text with more than one Mandarin reading in the
    database, for reviewing the word table."""
    return [c for c in text if c in _polyphone_set()]


_poly = None


def _polyphone_set():
    global _poly
    if _poly is None:
        _poly = set()
        with bz2.open(UNIHAN, "rt", encoding="utf-8") as f:
            for line in f:
                parts = line.rstrip("\n").split("\t")
                if len(parts) != 3:
                    continue
                if parts[1] == "kXHC1983":
                    # kXHC1983: "0001.010:ā 0003.012:ē"; kHanyuPinyin: "10019.020:tiàn,tiǎn"
                    readings = set()
                    for item in parts[2].split(" "):
                        r = item.split(":", 1)[-1]
                        for x in r.split(","):
                            readings.add(unicodedata.normalize("NFD", x)[0].lower())
                    if len(readings) > 1:
                        _poly.add(chr(int(parts[0][2:], 16)))
    return _poly
