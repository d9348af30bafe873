#!/usr/bin/env python3
"""Writes the code tables of the seed database from the lists in sources/.

Run by developers when a list changes; the outputs are committed:
  data/schema/30_codetables.sql       the code tables, s_CodeTableDefine, S_CodeLevDefine
  data/tables/<name>.tsv              one per code table
  data/tables/s_CodeTableDefine.tsv
  data/tables/S_CodeLevDefine.tsv
  data/tables/R_rzq93_A_rzq93old.tsv  older unit codes of RZQ93

A list is a text file sources/<name>.txt:
  @name   code table name (the file's stem)
  @desc   description, shown in the picker's caption
  @levels code length of each level, top first ("2,4,6"); one level: "2"
  @choose which codes may be chosen: "all", "leaves", or "levels n,m" (level numbers)
  @import a generated list (see IMPORTS) added to the rows
  @include a shared list of rows (sources/<file>.rows)
  code<TAB>caption[<TAB>short name][<TAB>+ or -]   (+/- force choosable or not)
Lines starting with "#" are comments.

The level rule is checked: every code has the length of one level and every
code below the top begins with a code of the level above, which is present.

Usage: gen_codetables.py [repository root]
"""

import gettext
import json
import os
import sys

sys.dont_write_bytecode = True  # keep the source tree free of caches
import pinyin  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))


class CodeTable:
    def __init__(self, name):
        self.name = name
        self.desc = ""
        self.levels = []
        self.choose = "all"
        self.rows = []  # (code, caption, abbr, flag)


def fail(msg):
    sys.exit("gen_codetables: " + msg)


# ---- imported lists -------------------------------------------------------

# Chinese short names where the iso-codes translation differs from the usual
# short form of the national standard.
COUNTRY_NAMES = {
    "KHM": "柬埔寨",
    "VAT": "梵蒂冈",
    "TWN": "中国台湾",
    "HKG": "中国香港",
    "MAC": "中国澳门",
    "SMR": "圣马力诺",
    "GTM": "危地马拉",
    "BOL": "玻利维亚",
    "PYF": "法属波利尼西亚",
    "BGD": "孟加拉国",
    "KGZ": "吉尔吉斯斯坦",
    "BWA": "博茨瓦纳",
    "MLT": "马耳他",
    "LCA": "圣卢西亚",
    "IRN": "伊朗",
    "KOR": "韩国",
    "PRK": "朝鲜",
    "LAO": "老挝",
    "SYR": "叙利亚",
    "VEN": "委内瑞拉",
    "MDA": "摩尔多瓦",
    "TZA": "坦桑尼亚",
    "VNM": "越南",
    "CZE": "捷克",
    "FLK": "马尔维纳斯群岛（福克兰）",
    "ARE": "阿联酋",
    "SWZ": "斯威士兰",
}


def import_countries():
    """Countries and regions: numeric code, Chinese short name, alpha-3."""
    path = "/usr/share/iso-codes/json/iso_3166-1.json"
    tr = gettext.translation("iso_3166-1", localedir="/usr/share/locale", languages=["zh_CN"])
    rows = []
    for e in json.load(open(path, encoding="utf-8"))["3166-1"]:
        a3 = e["alpha_3"]
        name = COUNTRY_NAMES.get(a3)
        if name is None:
            name = tr.gettext(e.get("common_name", e["name"]))
            if name == e.get("common_name", e["name"]):
                name = tr.gettext(e["name"])
        if not any("\u4e00" <= c <= "\u9fff" for c in name):
            fail("no Chinese name for " + a3)
        rows.append((e["numeric"], name, a3, ""))
    rows.sort()
    return rows


IMPORTS = {"iso3166": import_countries}


# ---- reading and checking -------------------------------------------------

def parse_row(line, where):
    cells = line.split("\t")
    if len(cells) < 2:
        fail(f"{where}: a row needs a code and a caption")
    code, caption = cells[0].strip(), cells[1].strip()
    abbr = cells[2].strip() if len(cells) > 2 else ""
    flag = cells[3].strip() if len(cells) > 3 else ""
    if flag not in ("", "+", "-"):
        fail(f"{where}: flag must be + or -")
    return (code, caption, abbr, flag)


def read_rows(path):
    """Rows of a shared list (a .rows file), without directives."""
    rows = []
    with open(path, encoding="utf-8") as f:
        for n, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if line.strip() and not line.startswith("#"):
                rows.append(parse_row(line, f"{path}:{n}"))
    return rows


def read_source(path):
    t = CodeTable(os.path.splitext(os.path.basename(path))[0])
    with open(path, encoding="utf-8") as f:
        for n, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if not line.strip() or line.startswith("#"):
                continue
            if line.startswith("@"):
                key, _, value = line[1:].partition(" ")
                value = value.strip()
                if key == "name":
                    if value != t.name:
                        fail(f"{path}: @name {value} differs from the file name")
                elif key == "desc":
                    t.desc = value
                elif key == "levels":
                    t.levels = [int(x) for x in value.split(",")]
                elif key == "choose":
                    t.choose = value
                elif key == "import":
                    t.rows.extend(IMPORTS[value]())
                elif key == "include":
                    t.rows.extend(read_rows(os.path.join(os.path.dirname(path), value)))
                else:
                    fail(f"{path}:{n}: unknown directive {key}")
                continue
            t.rows.append(parse_row(line, f"{path}:{n}"))
    if not t.desc or not t.levels:
        fail(f"{path}: @desc and @levels are required")
    if t.levels != sorted(set(t.levels)):
        fail(f"{path}: level lengths must grow")
    return t


def level_of(t, code):
    if len(code) not in t.levels:
        fail(f"{t.name}: code {code!r} has no level of its length")
    return t.levels.index(len(code)) + 1


def check_and_derive(t):
    """Returns rows as dicts with IsParent and DmAttr decided."""
    codes = {}
    for code, caption, abbr, flag in t.rows:
        if code in codes:
            fail(f"{t.name}: code {code} twice")
        if not code or not caption:
            fail(f"{t.name}: empty code or caption")
        if "\t" in caption or "\n" in caption or "\\" in caption:
            fail(f"{t.name}: caption of {code} holds a tab, newline or backslash")
        codes[code] = (caption, abbr, flag)
    parents = set()
    for code in codes:
        lvl = level_of(t, code)
        if lvl > 1:
            parent = code[: t.levels[lvl - 2]]
            if parent not in codes:
                fail(f"{t.name}: parent {parent} of {code} is missing")
            parents.add(parent)
    out = []
    for i, code in enumerate(sorted(codes), 1):
        caption, abbr, flag = codes[code]
        lvl = level_of(t, code)
        is_parent = code in parents
        if t.choose == "all":
            choosable = True
        elif t.choose == "leaves":
            choosable = not is_parent
        elif t.choose.startswith("levels "):
            choosable = lvl in [int(x) for x in t.choose[7:].split(",")]
        else:
            fail(f"{t.name}: unknown @choose {t.choose}")
        if flag == "+":
            choosable = True
        elif flag == "-":
            choosable = False
        out.append({
            "codeId": i, "DmCpt": caption, "DmCod": code, "DmAbr": abbr,
            "DmHnd": pinyin.initials(caption), "DmAttr": choosable, "IsParent": is_parent,
        })
    return out


# ---- writing --------------------------------------------------------------

def tsv_cell(v):
    if v is None or v == "":
        return "\\N"
    if isinstance(v, bool):
        return "1" if v else "0"
    return str(v)


def write_tsv(path, header, rows):
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write("\t".join(header) + "\n")
        for r in rows:
            f.write("\t".join(tsv_cell(c) for c in r) + "\n")


SCHEMA_HEAD = """\
-- Code tables, their descriptions and their levels.
-- Written by tools/codegen/gen_codetables.py from tools/codegen/sources/; edit those and run it.

-- One row per code table: its name and description.
CREATE TABLE s_CodeTableDefine (
  dmgrp     VARCHAR(20)  COLLATE NOCASE NOT NULL PRIMARY KEY,
  codtbldsc VARCHAR(100) COLLATE NOCASE
);

-- One row per level of a code table: LevelNum counts from the top (1), Bit is
-- the code length of the level, counted from the start of the code.
CREATE TABLE S_CodeLevDefine (
  dmgrp    VARCHAR(20) COLLATE NOCASE NOT NULL,
  LevelNum SMALLINT    NOT NULL,
  Bit      SMALLINT    NOT NULL,
  PRIMARY KEY (dmgrp, LevelNum)
);

-- Every code table has the same layout: DmCod the code, DmCpt its caption,
-- DmAbr a short name, DmHnd the caption's pinyin initials (for the search),
-- DmAttr true when the code may be chosen, IsParent true when codes of the
-- next level lie below it.
"""

CODE_TABLE_DDL = """\
CREATE TABLE {name} (
  codeId   INTEGER,
  DmCpt    VARCHAR(100) COLLATE NOCASE,
  DmCod    VARCHAR(20)  COLLATE NOCASE NOT NULL PRIMARY KEY,
  DmAbr    VARCHAR(50)  COLLATE NOCASE,
  DmHnd    VARCHAR(50)  COLLATE NOCASE,
  DmAttr   BIT,
  IsParent BIT
);
"""


def old_unit_code(code):
    """The code an older database used for a unit of RZQ93: the group number
    without its leading zeros, followed by the unit's number."""
    return str(int(code[:3])) + code[3:]


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.normpath(os.path.join(HERE, "..", ".."))
    tables_dir = os.path.join(root, "data", "tables")
    schema_path = os.path.join(root, "data", "schema", "30_codetables.sql")
    src_dir = os.path.join(HERE, "sources")
    tables = [read_source(os.path.join(src_dir, f)) for f in sorted(os.listdir(src_dir)) if f.endswith(".txt")]

    header = ["codeId", "DmCpt", "DmCod", "DmAbr", "DmHnd", "DmAttr", "IsParent"]
    ddl = [SCHEMA_HEAD]
    defines, levels = [], []
    derived = {}
    for t in tables:
        rows = check_and_derive(t)
        derived[t.name] = rows
        write_tsv(os.path.join(tables_dir, t.name + ".tsv"), header, [[r[h] for h in header] for r in rows])
        ddl.append(f"-- {t.desc}\n" + CODE_TABLE_DDL.format(name=t.name))
        defines.append((t.name, t.desc))
        for i, bit in enumerate(t.levels, 1):
            levels.append((t.name, i, bit))
    write_tsv(os.path.join(tables_dir, "s_CodeTableDefine.tsv"), ["dmgrp", "codtbldsc"], defines)
    write_tsv(os.path.join(tables_dir, "S_CodeLevDefine.tsv"), ["dmgrp", "LevelNum", "Bit"], levels)
    with open(schema_path, "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(ddl))

    units = [r for r in derived["RZQ93"] if len(r["DmCod"]) == 6]
    write_tsv(os.path.join(tables_dir, "R_rzq93_A_rzq93old.tsv"), ["dmcod", "dmcod_old", "dmcpt"],
              [(r["DmCod"], old_unit_code(r["DmCod"]), r["DmCpt"]) for r in units])

    # Characters with several readings whose word is not in the word table:
    # printed for review, since the first reading decides for them.
    review = set()
    for rows in derived.values():
        for r in rows:
            for c in pinyin.polyphones(r["DmCpt"]):
                if not any(c in w and w in r["DmCpt"] for w in pinyin.WORD_INITIALS):
                    review.add(c)
    if review:
        print("polyphonic characters read by their first reading:", "".join(sorted(review)))
    print(f"{len(tables)} code tables written")


if __name__ == "__main__":
    main()
