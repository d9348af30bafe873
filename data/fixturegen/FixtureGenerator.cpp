/*
 * Fills an existing SQLite database with made-up persons and units in one transaction.
 * FixtureGenerator::generate opens the file and hands it to Generation, which first reads the
 * catalogue and the field dictionary and turns each set into a list of columns with a prepared
 * insert. For each record it then draws the shared facts once, chooses the sets that fit its
 * category and state, and writes their rows. All random values come from one generator, so an
 * added or removed draw shifts what follows it. Prepared statements have to be gone before the
 * commit, and a failure rolls the rows back and deletes the photos.
 */
#include "FixtureGenerator.h"

#include "db/Connection.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <variant>
#include <vector>

namespace fixtures {

namespace {

// ---- small tools ------------------------------------------------------------

// splitmix64: fast, and the same numbers on every platform for one seed.
class Rng {
public:
    explicit Rng(std::uint64_t seed) : m_state(seed) { }
    std::uint64_t next()
    {
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // Gives 0 to n - 1. For n of 1 or less it returns 0 without drawing, so the sequence does not
    // advance.
    int below(int n) { return n <= 1 ? 0 : int(next() % std::uint64_t(n)); }
    // Both ends are included. A reversed range gives lo and draws nothing, which the date code
    // relies on when its bounds collapse.
    int between(int lo, int hi) { return hi <= lo ? lo : lo + below(hi - lo + 1); }
    bool percent(int p) { return below(100) < p; }
    // The vector must not be empty, since index 0 is read even then. codesOf keeps this rule for
    // code tables by refusing an empty one. The result refers into v and lives as long as v does.
    template <typename T> const T& pick(const std::vector<T>& v) { return v[size_t(below(int(v.size())))]; }

private:
    std::uint64_t m_state;
};

// Owns one prepared statement and finalizes it at the end. It can be moved but not copied, as two
// owners would finalize the same handle twice; finalizing null does nothing.
struct Statement {
    sqlite3_stmt* st = nullptr;
    Statement() = default;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    Statement(Statement&& o) noexcept : st(o.st) { o.st = nullptr; }
    // The statement held before moves into o and is finalized when o is destroyed.
    Statement& operator=(Statement&& o) noexcept
    {
        std::swap(st, o.st);
        return *this;
    }
    ~Statement() { sqlite3_finalize(st); }
};

// Owns the connection. sqlite3_close refuses to close while prepared statements remain, so each
// Statement made here has to be destroyed before this object.
class Database {
public:
    explicit Database(const QString& path)
    {
        // The file must already exist with its tables. The open flags below do not include
        // creation either, so a mistyped path yields no new empty database.
        if (!QFileInfo::exists(path))
            throw FixtureError("no database file at " + path.toStdString());
        if (sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            throw FixtureError("cannot open " + path.toStdString() + ": " + sqlite3_errmsg(m_db));
    }
    ~Database() { sqlite3_close(m_db); }
    sqlite3* handle() const { return m_db; }

    void exec(const std::string& sql)
    {
        char* err = nullptr;
        if (sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
            // The text belongs to SQLite and is copied before it is freed, because the exception
            // needs it afterwards.
            std::string msg = err ? err : "unknown error";
            sqlite3_free(err);
            throw FixtureError(sql + ": " + msg);
        }
    }
    Statement prepare(const std::string& sql)
    {
        Statement s;
        if (sqlite3_prepare_v2(m_db, sql.c_str(), -1, &s.st, nullptr) != SQLITE_OK)
            throw FixtureError(sql + ": " + sqlite3_errmsg(m_db));
        return s;
    }
    // Rows of a query as texts (null as empty).
    std::vector<std::vector<std::string>> rows(const std::string& sql)
    {
        Statement s = prepare(sql);
        std::vector<std::vector<std::string>> out;
        while (sqlite3_step(s.st) == SQLITE_ROW) {
            std::vector<std::string> row;
            for (int i = 0; i < sqlite3_column_count(s.st); ++i) {
                const auto* t = sqlite3_column_text(s.st, i);
                // SQLite keeps the column text only until the next step, so it is copied into the
                // row here.
                row.emplace_back(t ? reinterpret_cast<const char*>(t) : "");
            }
            out.push_back(std::move(row));
        }
        return out;
    }
    bool tableExists(const std::string& name)
    {
        // SQLite table names ignore case, and the catalogue may spell a name differently from the
        // table itself.
        Statement s = prepare("SELECT 1 FROM sqlite_master WHERE type='table' AND name=? COLLATE NOCASE");
        sqlite3_bind_text(s.st, 1, name.c_str(), -1, SQLITE_TRANSIENT);
        return sqlite3_step(s.st) == SQLITE_ROW;
    }

private:
    sqlite3* m_db = nullptr;
};

// Table names taken from the catalogue and dictionary are pasted into SQL text, where a parameter
// cannot stand for a name. This check admits ASCII letters, digits and underscores, with no digit
// in front.
bool isIdentifier(const std::string& s)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(QString::fromStdString(s)).hasMatch();
}

// Double quotes let a table or column that is named like an SQL keyword stand in a statement.
std::string quoted(const std::string& identifier) { return "\"" + identifier + "\""; }

// The common spelling for map keys: sets, dictionary entries and code tables are stored and looked
// up in upper case. The cast to unsigned char matters because toupper is undefined for negative
// values, which the bytes of Chinese text can be.
std::string upper(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return s;
}

// Cuts to a number of characters, not bytes, and never inside one. Bytes of the form 10xxxxxx
// continue a character, so the others are counted as starts. With "东城区" and chars 2, starts lie at
// bytes 0, 3 and 6; at byte 6 two are already counted, so the first six bytes are returned.
std::string utf8Truncate(const std::string& s, size_t chars)
{
    size_t n = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
            if (n == chars)
                return s.substr(0, i);
            ++n;
        }
    }
    return s;
}

std::string twoDigits(int v) { return (v < 10 ? "0" : "") + std::to_string(v); }

// With four-digit years these texts sort in date order, which writeRow uses to compare the start
// and end of a period.
std::string isoDate(int y, int m, int d) { return std::to_string(y) + "-" + twoDigits(m) + "-" + twoDigits(d); }

// ---- word pools ---------------------------------------------------------------

const std::vector<std::string> kSurnames = {
    "王", "李", "张", "刘", "陈", "杨", "黄", "赵", "吴", "周", "徐", "孙", "马", "朱", "胡", "郭", "何", "高",
    "林", "罗", "郑", "梁", "谢", "宋", "唐", "许", "韩", "冯", "邓", "曹", "彭", "曾", "肖", "田", "董", "袁",
    "潘", "于", "蒋", "蔡", "余", "杜", "叶", "程", "苏", "魏", "吕", "丁", "任", "沈", "姚", "卢", "姜", "崔",
    "钟", "谭", "陆", "汪", "范", "金", "石", "廖", "贾", "夏", "韦", "付", "方", "白", "邹", "孟", "熊", "秦",
    "欧阳", "司马", "诸葛"};
const std::vector<std::string> kGivenMale = {
    "伟", "强", "磊", "军", "洋", "勇", "杰", "涛", "明", "超", "刚", "平", "辉", "鹏", "华", "飞", "斌", "宇",
    "浩", "凯", "健", "俊", "帆", "志", "国", "建", "文", "博", "晨", "锐", "立", "新", "海", "东", "峰", "龙"};
const std::vector<std::string> kGivenFemale = {
    "芳", "娜", "敏", "静", "丽", "艳", "娟", "霞", "玲", "燕", "萍", "红", "婷", "雪", "琳", "晶", "颖", "慧",
    "佳", "欣", "悦", "莉", "倩", "蕾", "洁", "梅", "兰", "薇", "瑶", "怡", "璐", "媛", "青", "云", "宁", "秀"};
const std::vector<std::string> kPlaces = {
    "东城", "西城", "朝阳", "海淀", "丰台", "石景山", "通州", "顺义", "昌平", "大兴", "房山", "怀柔", "平谷", "密云", "延庆", "门头沟"};
const std::vector<std::string> kUnitFields = {
    "电子信息", "生物医药", "新材料", "先进制造", "节能环保", "现代农业", "城市规划", "交通运输", "文化传媒",
    "软件技术", "建筑设计", "环境监测", "精密仪器", "新能源", "食品安全", "水务管理", "医疗器械", "智能装备"};
const std::vector<std::string> kUnitKinds = {
    "研究院", "研究所", "有限公司", "科技有限公司", "设计院", "中心", "医院", "职业学院", "大学", "集团公司", "检测中心", "技术学校"};
const std::vector<std::string> kDepartments = {"人事处", "科研处", "技术部", "财务处", "办公室", "研发中心", "组织部", "人力资源部"};
const std::vector<std::string> kPosts = {
    "主任", "副主任", "处长", "副处长", "科长", "所长", "副所长", "院长", "副院长", "总工程师", "部门经理", "项目经理", "主任医师", "教研室主任", "车间主任", "技术总监"};
const std::vector<std::string> kStreets = {"中关村大街", "复兴路", "建国门外大街", "学院路", "长安街", "安定路", "西直门外大街", "朝阳北路", "丰台路", "科学园路"};
const std::vector<std::string> kTopics = {
    "城市轨道交通", "大气污染防治", "智能电网", "中医药现代化", "新型建筑材料", "数字出版", "公共卫生应急", "城市供水",
    "集成电路", "生物样本库", "文物数字化", "食品快速检测", "高端数控机床", "社区养老服务", "人才队伍建设", "农业物联网",
    "遥感影像", "精密焊接", "城市交通拥堵", "非物质文化遗产保护"};
const std::vector<std::string> kActions = {
    "关键技术研究", "应用研究", "体系建设", "示范工程", "标准制定", "工艺改进", "评价方法研究", "管理模式创新", "平台建设", "人才培养计划"};
const std::vector<std::string> kSentences = {
    "项目围绕本领域的重点问题开展工作，形成了较为完整的技术路线。",
    "在前期工作基础上，进一步完善了实施方案和阶段性考核指标。",
    "申请人长期从事相关研究，具备完成项目所需的专业基础和工作条件。",
    "项目成果可在本市相关行业推广应用，具有良好的经济效益和社会效益。",
    "所在单位将在经费、场地和人员等方面给予配套支持。",
    "项目实施过程中将加强与国内外同行的交流与合作。",
    "已完成资料收集、调研分析和方案论证等前期准备工作。",
    "通过项目实施，培养了一批业务骨干，提升了团队整体水平。",
    "各项经费按照预算执行，管理规范，使用合理。",
    "下一步将重点做好成果总结、推广应用和后续研究工作。"};

// ---- column model ---------------------------------------------------------------

enum class Kind { Null, Key, RowNo, ReportYear, Code, Date, Year, Integer, Decimal, Bit, Text };
// Selects the pattern that Generation::text follows for a column of Kind::Text.
enum class TextKind { Phrase, Paragraph, PersonName, UnitName, Address, Phone, Email, Post, IdCard, Digits };

// Columns whose meaning the rest of the system relies on: keys, display
// order, category, year and funding state of a record, and the fields that
// only funded or completed projects carry.
enum class Special {
    None, Name, IdCard, Sex, Birth, Category, AppYear, PersonOrder, UnitName, UnitOrder,
    State, Review, ProjectName, FundYear, Conclusion, FundedOnly, CompletedOnly, CompletionYear, CompletionDate
};

// Keyed by upper-case column name. describe applies an entry only in the set named by the first
// three characters, so A0137 counts in A01 and a column of that name in another set is treated as
// ordinary.
const std::map<std::string, Special>& specialColumns()
{
    static const std::map<std::string, Special> m = {
        {"A0101", Special::Name}, {"A0103", Special::IdCard}, {"A0104", Special::Sex}, {"A0106", Special::Birth},
        {"A0136", Special::Category}, {"A0137", Special::AppYear}, {"A0199", Special::PersonOrder},
        {"B0101", Special::UnitName}, {"B0124", Special::AppYear}, {"B0199", Special::UnitOrder},
        {"P0123", Special::State}, {"P0110", Special::Review}, {"P0109", Special::ProjectName},
        {"P0125", Special::FundYear}, {"P0122", Special::Conclusion},
        {"P0120", Special::FundedOnly}, {"P0126", Special::FundedOnly}, {"P0127", Special::FundedOnly},
        {"P0128", Special::FundedOnly}, {"P0129", Special::FundedOnly}, {"P0135", Special::FundedOnly},
        {"P0130", Special::CompletedOnly}, {"P0131", Special::CompletedOnly},
        {"P0108", Special::CompletionYear}, {"P0124", Special::CompletionDate},
    };
    return m;
}

// What describe settles once per column from the declared type and the dictionary. valueFor and
// generic then read it for each row without going back to either.
struct Column {
    std::string name;
    Kind kind = Kind::Null;
    TextKind text = TextKind::Phrase;
    Special special = Special::None;
    size_t maxChars = 0; // 0: no limit
    int intDigits = 3;
    int decimals = 2;
    int totalChars = 0; // of a number rule: sign, digits and point together; 0 none
    int digits = 6; // TextKind::Digits
    int minYear = 1900;
    int maxYear = 2100;
    bool monthOnly = false;
    bool required = false;
    int dateRole = 0; // 1 start of a period, 2 its end
    bool personal = false; // a column of a person's own history (sets A..)
    // Points into Generation::m_codes and is not owned. Null means that the column has no code
    // table.
    const std::vector<std::string>* codes = nullptr;
    Kind fallback = Kind::Null; // what a special column is when it is not special for this record
    db::ColumnInfo storage; // the declared kind and name, as the program stores values
};

// One table of the catalogue. The placeholders of insert stand in the same order as columns, so
// the value at index i is bound to parameter i + 1.
struct SetTable {
    std::string name;
    bool single = true;
    bool yearly = false; // has SHBYear
    // 0 means the catalogue gives no usable number; writeSet then works with four.
    int maxRows = 0;
    std::vector<Column> columns;
    Statement insert;
};

struct DictEntry {
    std::string fieldType, codeTable, style, check, desc;
    int length = 0;
    bool required = false;
};

using Value = std::variant<std::monostate, long long, double, std::string>;

// The facts of one person or unit that have to agree across its sets. They are drawn once, so that
// the birth date, the sex and the ID card number, for example, tell the same story wherever they
// are written.
struct Record {
    std::string key;
    bool unit = false;
    int category = 1; // 1..7
    // 1 is not funded, 2 funded, 3 completed; valueFor and setsFor test these as "at least 2" and
    // "at least 3".
    int state = 1;    // 1..3
    int appYear = 0, fundYear = 0, endYear = 0, endMonth = 1;
    int order = 0;
    std::string name, idCard, projectName;
    int birthY = 1970, birthM = 1, birthD = 1;
    bool male = true;
    // Not a fixed fact: writeSet changes it before writing the rows of each year, and the SHBYear
    // column takes it from here.
    int reportYear = 0;
};

// Parses a check rule "K p1,p2": kind letter and parameters.
std::pair<char, std::vector<std::string>> parseCheck(const std::string& rule)
{
    // "N 6,2" gives 'N' with "6" and "2". A rule without a blank gives kind 0 and no parameters,
    // which matches none of the branches in describe.
    const auto blank = rule.find(' ');
    if (rule.empty() || blank == std::string::npos)
        return {0, {}};
    std::vector<std::string> params;
    std::string rest = rule.substr(blank + 1);
    // Text after a second blank is dropped, so only the first group of parameters counts.
    rest = rest.substr(0, rest.find(' '));
    size_t start = 0;
    // The test includes the end of the text so that a closing comma still yields a last, empty
    // parameter; toInt later turns that into its fallback.
    while (start <= rest.size()) {
        const auto comma = rest.find(',', start);
        params.push_back(rest.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return {char(std::toupper(static_cast<unsigned char>(rule[0]))), params};
}

// Reads the number at the front and ignores what follows, so "50)" gives 50. Text without a
// leading number, or a number too large for int, gives the fallback.
int toInt(const std::string& s, int fallback)
{
    try {
        size_t used = 0;
        const int v = std::stoi(s, &used);
        return used ? v : fallback;
    } catch (...) {
        return fallback;
    }
}

bool contains(const std::string& hay, const char* needle) { return hay.find(needle) != std::string::npos; }

// "NVARCHAR(50)" gives 50 and "DECIMAL(10,2)" gives 10. Without a parenthesis, or with a word
// inside it, the result is 0, which maxChars takes as no limit.
int declaredSize(const std::string& decl)
{
    const auto open = decl.find('(');
    return open == std::string::npos ? 0 : toInt(decl.substr(open + 1), 0);
}

// Chooses a text pattern from the words in the column's caption. The first match wins, so the
// order matters: a caption with both 联系人 and 电话 is a phone number, not a name, and 单位地址 is an
// address, not a unit. Blanks are removed first so that a spaced caption such as "姓 名" still
// matches.
TextKind textKindFor(const std::string& descRaw, const std::string& declUpper, size_t maxChars)
{
    std::string desc;
    for (char c : descRaw)
        if (c != ' ')
            desc += c;
    if (contains(declUpper, "TEXT") || contains(declUpper, "MEMO") || contains(declUpper, "NTEXT"))
        return TextKind::Paragraph;
    if (contains(desc, "电话"))
        return TextKind::Phone;
    if (contains(desc, "邮件") || contains(desc, "信箱") || contains(desc, "邮箱"))
        return TextKind::Email;
    if (contains(desc, "身份证"))
        return TextKind::IdCard;
    if (contains(desc, "职务"))
        return TextKind::Post;
    if (contains(desc, "姓名") || contains(desc, "负责人") || contains(desc, "联系人") || contains(desc, "领导")
        || contains(desc, "邀请人"))
        return TextKind::PersonName;
    if (contains(desc, "地址") || contains(desc, "地点") || contains(desc, "路线"))
        return TextKind::Address;
    if (contains(desc, "单位") || contains(desc, "院校") || contains(desc, "机构") || contains(desc, "部门")
        || contains(desc, "出版社"))
        return TextKind::UnitName;
    // A caption that says nothing leaves the length to decide: up to 100 characters takes a short
    // phrase, a longer or unlimited column whole sentences.
    return maxChars > 100 || maxChars == 0 ? TextKind::Paragraph : TextKind::Phrase;
}

// ---- the generator ------------------------------------------------------------

class Generation {
public:
    Generation(Database& db, const FixtureOptions& o)
        : m_db(db), m_opt(o), m_rng(o.seed ^ 0x5EEDF1C5ULL)
    {
        // Without a reference year the current one is used, so the same seed gives other dates in
        // another year. Set referenceYear where runs must repeat.
        m_ref = o.referenceYear > 0 ? o.referenceYear : QDate::currentDate().year();
    }

    FixtureReport run();
    // Removes the photos of a run whose records were rolled back.
    void discardPhotos();
    // m_byName and m_setCache hold plain pointers into m_sets, so the three are emptied together.
    // Destroying the sets finalizes their insert statements.
    void releaseStatements() { m_sets.clear(); m_byName.clear(); m_setCache.clear(); }

private:
    void loadCatalogue();
    void loadStageLists();
    Column describe(const SetTable& set, const std::string& name, const std::string& decl, const DictEntry* d);
    const std::vector<std::string>* codesOf(const std::string& table);
    std::vector<SetTable*> setsFor(const Record& r);
    void fillRecord(Record& r);
    void writeSet(SetTable& set, Record& r);
    void writeRow(SetTable& set, Record& r, int rowNo);
    Value valueFor(const Column& c, Record& r, int rowNo);
    Value generic(const Column& c, Kind kind, const Record& r);
    std::string text(const Column& c);
    std::string personName(bool male);
    std::string unitName();
    std::string idCard(int y, int m, int d, bool male);
    std::string choosableCode(const Column& c);
    void writePhoto(const Record& r);
    int nextOrder(const char* table, const char* column);

    Database& m_db;
    FixtureOptions m_opt;
    Rng m_rng;
    int m_ref = 2024;
    std::vector<std::unique_ptr<SetTable>> m_sets;
    std::map<std::string, SetTable*> m_byName; // upper-case names
    // Columns keep the address of a vector in here. Map nodes stay in place when others are added,
    // so entries may be added but must not be erased while columns exist.
    std::map<std::string, std::vector<std::string>> m_codes;
    std::map<int, std::array<std::vector<std::string>, 3>> m_stages; // category -> basic, project, plan
    // Keyed by unit flag and category * 10 + state, so category 1 in state 2 is 12. As states run
    // from 1 to 3, no two pairs share a number.
    std::map<std::pair<bool, int>, std::vector<SetTable*>> m_setCache;
    FixtureReport m_report;
    QStringList m_photoFiles;
};

// Reads the whole dictionary first, then walks the catalogue and joins the two by upper-case
// names. Each set found in the database ends up with its described columns and one insert
// statement that is reused for all its rows.
void Generation::loadCatalogue()
{
    if (!m_db.tableExists("S_InfoTable") || !m_db.tableExists("s_infoitem"))
        throw FixtureError("the database has no set catalogue or field dictionary");
    std::map<std::string, std::map<std::string, DictEntry>> dict; // set -> column -> entry (upper-case)
    for (const auto& row : m_db.rows("SELECT tblname, ItemName, FieldType, FieldLength, CodeTable, style, \"Check\","
                                     " ItemDesc, \"IsNUll\" FROM s_infoitem")) {
        DictEntry e;
        e.fieldType = row[2];
        e.length = toInt(row[3], 0);
        e.codeTable = row[4];
        e.style = row[5];
        e.check = row[6];
        e.desc = row[7];
        // The dictionary's flag says whether null is allowed, so "0" makes the column required;
        // empty or other text leaves it optional.
        e.required = row[8] == "0";
        dict[upper(row[0])][upper(row[1])] = e;
    }
    for (const auto& row : m_db.rows("SELECT TblName, Property, maxnumber FROM S_InfoTable ORDER BY TblName")) {
        const std::string& name = row[0];
        // A catalogue entry without a table behind it is passed over, not treated as an error. The
        // sets a run cannot do without are checked at the end.
        if (!isIdentifier(name) || !m_db.tableExists(name))
            continue;
        auto set = std::make_unique<SetTable>();
        set->name = name;
        // This must be set before describe is called, which uses it to tell a row number from a
        // display order.
        set->single = row[1] != "0" && !row[1].empty();
        set->maxRows = toInt(row[2], 0);
        // A set without dictionary entries gets an empty map here, and its columns then reach
        // describe with a null entry.
        const auto& entries = dict[upper(name)];
        std::string columns, marks;
        for (const auto& info : m_db.rows("PRAGMA table_info(" + quoted(name) + ")")) {
            const std::string& col = info[1];
            const auto it = entries.find(upper(col));
            set->columns.push_back(describe(*set, col, upper(info[2]), it == entries.end() ? nullptr : &it->second));
            if (upper(col) == "SHBYEAR")
                set->yearly = true;
            // Names, question marks and set->columns grow in the same pass, which keeps the three
            // in one order. Each column is named in the insert, including those that will be bound
            // to null.
            columns += (columns.empty() ? "" : ",") + quoted(col);
            marks += marks.empty() ? "?" : ",?";
        }
        set->insert = m_db.prepare("INSERT INTO " + quoted(name) + " (" + columns + ") VALUES (" + marks + ")");
        // The set itself lives on the heap, so this pointer stays valid when the unique_ptr moves
        // into m_sets on the next line.
        m_byName[upper(name)] = set.get();
        m_sets.push_back(std::move(set));
    }
    if (!m_byName.count("A01") || !m_byName.count("B01") || !m_byName.count("P01"))
        throw FixtureError("the catalogue lacks A01, B01 or P01");
}

// Settles a column in steps, each able to override the one before: keys and numbering first, then
// the declared type, the dictionary type, the check rule, and finally a code table, which beats
// them all. The early returns protect columns whose value comes from the record.
Column Generation::describe(const SetTable& set, const std::string& name, const std::string& decl, const DictEntry* d)
{
    Column c;
    c.name = name;
    c.storage.name = QString::fromStdString(name);
    c.storage.type = db::dataTypeFromDecl(QString::fromStdString(decl));
    const std::string un = upper(name);
    c.personal = upper(set.name)[0] == 'A';
    if (un == "A00") {
        c.kind = Kind::Key;
        return c;
    }
    // In a multi-row set the column "<set>99" numbers the holder's rows; in
    // A01 and B01 it holds the display order.
    if (!set.single && un == upper(set.name) + "99") {
        c.kind = Kind::RowNo;
        return c;
    }
    if (un == "SHBYEAR") {
        c.kind = Kind::ReportYear;
        return c;
    }
    const auto sp = specialColumns().find(un);
    if (sp != specialColumns().end() && (upper(set.name) == un.substr(0, 3)))
        c.special = sp->second;

    // Type from the declared column type, refined by the dictionary.
    const int size = declaredSize(decl);
    // The tests look for parts of the upper-case declaration, so SMALLDATETIME becomes a date and
    // BIGINT an integer. What matches nothing is text.
    if (contains(decl, "DATE") || contains(decl, "TIME"))
        c.kind = Kind::Date;
    else if (contains(decl, "BIT") || contains(decl, "BOOL"))
        c.kind = Kind::Bit;
    else if (contains(decl, "INT"))
        c.kind = Kind::Integer;
    else if (contains(decl, "CURRENCY") || contains(decl, "DEC") || contains(decl, "NUMERIC") || contains(decl, "REAL")
             || contains(decl, "DOUBLE") || contains(decl, "FLOAT") || contains(decl, "MONEY"))
        c.kind = Kind::Decimal;
    else
        c.kind = Kind::Text;
    c.maxChars = size_t(size);
    if (c.kind == Kind::Integer)
        c.intDigits = contains(decl, "SMALLINT") ? 3 : 4;
    if (c.kind == Kind::Decimal) {
        c.intDigits = 3;
        c.decimals = 2;
    }
    if (!d) {
        // A column no editor shows: only the columns with a meaning of their
        // own are filled.
        c.fallback = Kind::Null;
        // A special column keeps its kind, but its fallback stays Null. One whose value would come
        // from generic, such as a FundedOnly column, is therefore left null, while one filled from
        // the record still gets its value.
        if (c.special == Special::None)
            c.kind = Kind::Null;
        return c;
    }
    c.required = d->required;
    // A column declared as plain text still takes the dictionary's type.
    if (c.kind == Kind::Text) {
        std::string type;
        for (char ch : d->fieldType)
            type += char(std::tolower(static_cast<unsigned char>(ch)));
        if (type == "datetime")
            c.kind = Kind::Date;
        else if (type == "bit")
            c.kind = Kind::Bit;
        else if (type == "int")
            c.kind = Kind::Integer;
    }
    if (!d->codeTable.empty())
        c.codes = codesOf(d->codeTable);
    const auto [ruleKind, params] = parseCheck(d->check);
    if (ruleKind == 'A' && !params.empty()) {
        const size_t limit = size_t(std::max(0, toInt(params[0], 0)));
        // The tighter of two limits holds: a column declared with 50 characters under the rule "A
        // 20" gets 20. Without a declared size the rule alone counts.
        c.maxChars = c.maxChars ? std::min(c.maxChars, limit) : limit;
    } else if (ruleKind == 'N' && params.size() == 2) {
        // "N 6,2" leaves four whole digits and two decimals, with six characters in total. The
        // total is kept as well because the decimal point takes one of them; generic allows for
        // that.
        const int total = toInt(params[0], 6), dec = toInt(params[1], 0);
        c.intDigits = std::max(1, std::min(total - dec, 6));
        c.decimals = std::max(0, dec);
        c.totalChars = total;
        if (c.kind == Kind::Text)
            c.kind = dec > 0 ? Kind::Decimal : Kind::Integer;
    } else if (ruleKind == 'B' && params.size() >= 2) {
        // Only the first four characters of each bound are read, so a full date limits by its
        // year. A bound that is no number leaves the default of 1900 or 2100.
        c.minYear = toInt(params[0].substr(0, 4), c.minYear);
        c.maxYear = toInt(params[1].substr(0, 4), c.maxYear);
        if (c.kind == Kind::Text && (d->length == 4 || size == 4))
            c.kind = Kind::Year;
    } else if (ruleKind == 'L') {
        // The parameters are permitted lengths and the longest is used: "L 15,18" gives 18 and
        // hence ID card numbers, "L 6" gives six digits.
        int longest = 0;
        for (const auto& p : params)
            longest = std::max(longest, toInt(p, 0));
        if (longest == 18 || longest == 15) {
            c.text = TextKind::IdCard;
        } else if (longest > 0) {
            c.text = TextKind::Digits;
            c.digits = longest;
        }
        // Returning here keeps the pattern just chosen; the caption test further down would
        // replace it. A column with a code table goes on, since its codes take precedence.
        if (c.kind == Kind::Text && c.codes == nullptr) {
            c.fallback = c.kind;
            return c;
        }
    }
    if (c.codes)
        c.kind = Kind::Code;
    c.monthOnly = d->style == "yyyy-MM" || d->style == "yyyy.MM";
    if (c.kind == Kind::Text) {
        std::string desc;
        for (char ch : d->desc)
            if (ch != ' ')
                desc += ch;
        // A four-character text captioned as a year takes a plain year, as a phrase cut to four
        // characters would mean nothing there.
        if ((contains(desc, "年份") || contains(desc, "年度")) && c.maxChars == 4)
            c.kind = Kind::Year;
        else
            c.text = textKindFor(d->desc, decl, c.maxChars);
    }
    // Marks the two ends of a period by their captions, so that writeRow can put them in order.
    if (c.kind == Kind::Date) {
        if (contains(d->desc, "起始") || contains(d->desc, "开始"))
            c.dateRole = 1;
        else if (contains(d->desc, "截止") || contains(d->desc, "结束"))
            c.dateRole = 2;
    }
    c.fallback = c.kind;
    return c;
}

// Loads a code table on first use and returns the cached list afterwards. The list is never empty:
// a missing table or one without choosable codes ends the run, because generated rows would
// otherwise carry codes the table does not have.
const std::vector<std::string>* Generation::codesOf(const std::string& table)
{
    const std::string key = upper(table);
    auto it = m_codes.find(key);
    if (it != m_codes.end())
        return &it->second;
    if (!isIdentifier(table) || !m_db.tableExists(table))
        throw FixtureError("the dictionary names the code table " + table + ", which does not exist");
    std::vector<std::string> codes;
    // The fixed order is part of repeatability: a draw picks by position, so the same seed needs
    // the same sequence of codes.
    for (const auto& row : m_db.rows("SELECT DmCod FROM " + quoted(table) + " WHERE DmAttr = 1 AND DmCod <> '' AND"
                                     " DmCpt <> '' ORDER BY DmCod"))
        codes.push_back(row[0]);
    if (codes.empty())
        throw FixtureError("the code table " + table + " has no code that may be chosen");
    return &m_codes.emplace(key, std::move(codes)).first->second;
}

// Without this table, or without a row for a category, m_stages has no entry and setsFor decides
// by the first letter of the set names.
void Generation::loadStageLists()
{
    if (!m_db.tableExists("TS_SetCustomize"))
        return;
    for (const auto& row : m_db.rows("SELECT DmCod, PersonItem, ProjectItem, PlanItem FROM TS_SetCustomize")) {
        const int category = toInt(row[0], 0);
        if (category < 1 || category > 7)
            continue;
        auto& lists = m_stages[category];
        for (int g = 0; g < 3; ++g) {
            std::string item;
            // The added comma closes the last item, which would otherwise be lost. "A01, A04"
            // gives A01 and A04, and empty items are dropped.
            for (char ch : row[size_t(g) + 1] + ",") {
                if (ch == ',') {
                    if (!item.empty())
                        lists[size_t(g)].push_back(upper(item));
                    item.clear();
                } else if (ch != ' ') {
                    item += ch;
                }
            }
        }
    }
}

// The sets a record has, by its category and funding state: the basic and
// project sets always, the plan and progress sets once funded, the
// completion sets once completed.
std::vector<SetTable*> Generation::setsFor(const Record& r)
{
    const auto cacheKey = std::make_pair(r.unit, r.category * 10 + r.state);
    if (auto it = m_setCache.find(cacheKey); it != m_setCache.end())
        return it->second;
    // The record's main set and P01 come first whatever the lists say, and the rows are written in
    // this order.
    std::vector<std::string> names = {r.unit ? "B01" : "A01", "P01"};
    auto add = [&](const std::vector<std::string>& list) { names.insert(names.end(), list.begin(), list.end()); };
    auto byPrefix = [&](char prefix) {
        for (const auto& s : m_sets) {
            const std::string un = upper(s->name);
            if (un[0] == prefix && un.rfind("PLAN", 0) != 0)
                names.push_back(un);
        }
    };
    // A category with stage lists follows them. Otherwise the first letter decides: B and C sets
    // for a unit, A and P sets for a person, with the PLAN sets held back until the record is
    // funded.
    if (auto it = m_stages.find(r.category); it != m_stages.end()) {
        add(it->second[0]);
        add(it->second[1]);
        if (r.state >= 2)
            add(it->second[2]);
    } else {
        for (const auto& s : m_sets) {
            const std::string un = upper(s->name);
            const bool plan = un.rfind("PLAN", 0) == 0;
            if (r.unit ? (un[0] == 'B' || un[0] == 'C') : (un[0] == 'A' || (un[0] == 'P' && (!plan || r.state >= 2))))
                names.push_back(un);
        }
    }
    if (r.state >= 2)
        byPrefix(r.unit ? 'M' : 'E');
    if (r.state >= 3)
        byPrefix(r.unit ? 'N' : 'F');
    std::vector<SetTable*> out;
    std::set<std::string> seen;
    for (const auto& n : names) {
        auto it = m_byName.find(n);
        // Names without a loaded set are skipped, and a repeated name counts once. A list that
        // names A01 again would otherwise give the person two A01 rows.
        if (it != m_byName.end() && seen.insert(n).second)
            out.push_back(it->second);
    }
    return m_setCache[cacheKey] = out;
}

// About seven in ten names get a second given character, drawn from the same pool so that both
// suit the sex.
std::string Generation::personName(bool male)
{
    std::string n = m_rng.pick(kSurnames);
    const auto& pool = male ? kGivenMale : kGivenFemale;
    n += m_rng.pick(pool);
    if (m_rng.percent(70))
        n += m_rng.pick(pool);
    return n;
}

std::string Generation::unitName()
{
    return "市" + m_rng.pick(kPlaces) + m_rng.pick(kUnitFields) + m_rng.pick(kUnitKinds);
}

// Builds an 18-character number: six digits of region, eight of birth date, three of sequence and
// a check character. The year needs four digits, as the loop below reads exactly 17 positions.
std::string Generation::idCard(int y, int m, int d, bool male)
{
    static const std::vector<std::string> regions = {"110101", "110102", "110105", "110106", "110107", "110108",
                                                     "110111", "110112", "110114", "130102", "370102", "420106"};
    std::string id = m_rng.pick(regions) + std::to_string(y) + twoDigits(m) + twoDigits(d);
    // An odd sequence stands for a man, an even one for a woman. The draw gives 0 to 99, which the
    // next line pads to three digits.
    const int seq = m_rng.between(0, 49) * 2 + (male ? 1 : 0);
    id += (seq < 10 ? "00" : seq < 100 ? "0" : "") + std::to_string(seq);
    static const int weights[17] = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
    int sum = 0;
    for (int i = 0; i < 17; ++i)
        sum += (id[size_t(i)] - '0') * weights[i];
    // The remainder of the weighted sum picks the check character: a sum of 94 leaves 6 and gives
    // '6', and a remainder of 2 gives 'X'.
    id += "10X98765432"[sum % 11];
    return id;
}

// Needs c.codes. describe sets Kind::Code only where a code list exists, so callers that go by
// kind meet this.
std::string Generation::choosableCode(const Column& c) { return m_rng.pick(*c.codes); }

std::string Generation::text(const Column& c)
{
    std::string s;
    switch (c.text) {
    case TextKind::PersonName:
        s = personName(m_rng.percent(50));
        break;
    case TextKind::UnitName:
        s = m_rng.percent(80) ? unitName() : unitName() + m_rng.pick(kDepartments);
        break;
    case TextKind::Address:
        s = "市" + m_rng.pick(kPlaces) + "区" + m_rng.pick(kStreets) + std::to_string(m_rng.between(1, 300)) + "号";
        break;
    case TextKind::Phone:
        s = m_rng.percent(50) ? "010-" + std::to_string(m_rng.between(60000000, 89999999))
                              : "13" + std::to_string(m_rng.between(100000000, 999999999));
        break;
    case TextKind::Email: {
        static const std::vector<std::string> users = {"zhang", "li", "wang", "liu", "chen", "yang", "zhao", "office"};
        s = m_rng.pick(users) + std::to_string(m_rng.between(1, 999)) + "@example.cn";
        break;
    }
    case TextKind::Post:
        s = m_rng.pick(kPosts);
        break;
    case TextKind::IdCard: {
        const bool male = m_rng.percent(50);
        s = idCard(m_rng.between(1955, 1995), m_rng.between(1, 12), m_rng.between(1, 28), male);
        break;
    }
    case TextKind::Digits:
        // The first digit is never 0, so the text keeps its full length even if it is read as a
        // number.
        s = std::to_string(m_rng.between(1, 9));
        for (int i = 1; i < c.digits; ++i)
            s += char('0' + m_rng.below(10));
        break;
    case TextKind::Phrase:
        s = m_rng.pick(kTopics) + m_rng.pick(kActions);
        break;
    case TextKind::Paragraph: {
        // One to three sentences: enough to fill a box, small enough that
        // large runs stay quick.
        const int sentences = m_rng.between(1, 3);
        for (int i = 0; i < sentences; ++i)
            s += m_rng.pick(kSentences);
        break;
    }
    }
    // Each pattern may come out longer than the column takes, so the limit is applied once here
    // for all of them; 0 leaves the text whole.
    return c.maxChars ? utf8Truncate(s, c.maxChars) : s;
}

// Draws a value from the column's kind alone, using the record only for the range of its dates. An
// empty Value is stored as null.
Value Generation::generic(const Column& c, Kind kind, const Record& r)
{
    switch (kind) {
    case Kind::Null:
    case Kind::Key:
    case Kind::RowNo:
    case Kind::ReportYear:
        return {};
    case Kind::Code:
        return choosableCode(c);
    case Kind::Date: {
        // Personal history lies between adulthood and now; project dates
        // around the application and the expected end.
        const int from = c.personal ? r.birthY + 18 : r.appYear - 1;
        const int to = c.personal ? m_ref : std::max(r.appYear, r.endYear);
        const int lo = std::max(c.minYear, from), hi = std::min(c.maxYear, to);
        // If the rule's years and the record's years do not overlap, the upper bound wins: with lo
        // 2019 and hi 2015 the year is 2015.
        const int y = m_rng.between(std::min(lo, hi), hi);
        // Days stop at 28 so that the date exists in any month. A column that shows only year and
        // month gets the first.
        return isoDate(y, m_rng.between(1, 12), c.monthOnly ? 1 : m_rng.between(1, 28));
    }
    case Kind::Year: {
        const int lo = std::max(c.minYear, m_ref - 15), hi = std::min(c.maxYear, m_ref);
        return std::to_string(m_rng.between(std::min(lo, hi), hi));
    }
    case Kind::Integer: {
        int limit = 1;
        for (int i = 0; i < std::min(c.intDigits, 4); ++i)
            limit *= 10;
        // Two digits give 1 to 99; three or more stop at 500.
        return (long long)m_rng.between(1, std::min(limit - 1, 500));
    }
    case Kind::Decimal: {
        // As typed, the number must fit the rule: its whole digits, and with
        // the point and the decimals at most the total.
        const int shown = std::min(c.decimals, 2);
        int wholeDigits = std::min(c.intDigits, 4);
        // The rule "N 4,2" allows two whole digits, but the point and two decimals take three of
        // the four characters, so one digit is left and the largest result is 9.99. At least one
        // whole digit is kept even where the total is too small.
        if (c.totalChars > 0)
            wholeDigits = std::max(1, std::min(wholeDigits, c.totalChars - (shown > 0 ? shown + 1 : 0)));
        int limit = 1;
        for (int i = 0; i < wholeDigits; ++i)
            limit *= 10;
        const int whole = m_rng.between(1, std::min(limit - 1, 300));
        // Counted in hundredths: with one decimal it is 0, 10 and so on up to 90, so 7 and 30
        // become 7.3.
        const int frac = shown == 2 ? m_rng.below(100) : shown == 1 ? m_rng.below(10) * 10 : 0;
        // The number as typed ("1.82" is the double nearest 1.82, which
        // 1 + 0.82 is not), stored as the program's own save stores it.
        const double typed = (whole * 100 + frac) / 100.0;
        if (c.storage.type == db::DataType::Currency || c.storage.type == db::DataType::Numeric
            || c.storage.type == db::DataType::Double)
            return db::toStorage(QVariant(typed), c.storage).toDouble();
        return typed;
    }
    case Kind::Bit:
        return (long long)m_rng.below(2);
    case Kind::Text:
        return text(c);
    }
    return {};
}

// Tries three sources in turn: the numbering and key kinds, then the special columns filled from
// the record, then a random value by kind. Facts the record already holds are thus never drawn
// again.
Value Generation::valueFor(const Column& c, Record& r, int rowNo)
{
    switch (c.kind) {
    case Kind::Key:
        return r.key;
    case Kind::RowNo:
        return (long long)rowNo;
    case Kind::ReportYear:
        return std::to_string(r.reportYear);
    default:
        break;
    }
    const bool funded = r.state >= 2, completed = r.state >= 3;
    // The arguments are worked out before the call, so a FundedOnly column goes through generic,
    // and uses up its draws, even for a record that then gets null.
    auto orNull = [](bool keep, Value v) { return keep ? v : Value {}; };
    switch (c.special) {
    case Special::Name:
        return r.name;
    case Special::IdCard:
        return r.idCard;
    case Special::Sex:
        // The record's sex is written only if the code table offers "1" or "2" for it; otherwise
        // the column falls through to an ordinary random value below.
        if (c.codes && std::count(c.codes->begin(), c.codes->end(), r.male ? "1" : "2"))
            return std::string(r.male ? "1" : "2");
        break;
    case Special::Birth:
        return isoDate(r.birthY, r.birthM, r.birthD);
    case Special::Category:
        return twoDigits(r.category);
    case Special::AppYear:
        return std::to_string(r.appYear);
    case Special::PersonOrder:
    case Special::UnitOrder:
        return (long long)r.order;
    case Special::UnitName:
        return r.name;
    case Special::State:
        return twoDigits(r.state);
    case Special::Review: {
        // A funded record has a fixed mark. Unfunded ones get null in about a quarter of cases and
        // one of three other marks in the rest.
        if (funded)
            return std::string("31");
        static const std::vector<std::string> marks = {"1", "11", "12"};
        return m_rng.percent(25) ? Value {} : Value {m_rng.pick(marks)};
    }
    case Special::ProjectName:
        return r.projectName;
    case Special::FundYear:
        return orNull(funded, std::to_string(r.fundYear));
    case Special::Conclusion:
        return orNull(funded, isoDate(r.endYear, r.endMonth, 1));
    case Special::FundedOnly:
        return orNull(funded, generic(c, c.fallback, r));
    case Special::CompletedOnly:
        return orNull(completed, generic(c, c.fallback, r));
    case Special::CompletionYear:
        return orNull(completed, std::to_string(r.endYear));
    case Special::CompletionDate:
        return orNull(completed, isoDate(r.endYear, r.endMonth, 1));
    case Special::None:
        break;
    }
    // Only ordinary columns and a sex column without a matching code get this far; the latter goes
    // by its fallback kind.
    const Kind kind = c.special == Special::None ? c.kind : c.fallback;
    if (kind == Kind::Null)
        return {};
    // Optional columns are left empty now and then, about 5 in 100 for codes and 10 in 100 for the
    // rest. Required columns are filled without this draw.
    if (!c.required && !m_rng.percent(kind == Kind::Code ? 95 : 90))
        return {};
    return generic(c, kind, r);
}

// Works out the whole row before binding anything, because the period check below may exchange
// values between two columns.
void Generation::writeRow(SetTable& set, Record& r, int rowNo)
{
    std::vector<Value> values;
    values.reserve(set.columns.size());
    for (const auto& c : set.columns)
        values.push_back(valueFor(c, r, rowNo));
    // A period's start never lies after its end.
    for (size_t i = 0; i < set.columns.size(); ++i) {
        if (set.columns[i].dateRole != 1 || !std::holds_alternative<std::string>(values[i]))
            continue;
        for (size_t j = 0; j < set.columns.size(); ++j) {
            // Both ends are ISO texts, so comparing them as text compares the dates. A start of
            // 2019-05-03 with an end of 2016-02-10 is swapped; where either is null nothing
            // happens.
            if (set.columns[j].dateRole == 2 && std::holds_alternative<std::string>(values[j])
                && std::get<std::string>(values[j]) < std::get<std::string>(values[i]))
                std::swap(values[i], values[j]);
        }
    }
    sqlite3_stmt* st = set.insert.st;
    // The statement has been stepped for the previous row and must be reset before it takes new
    // values. The old bindings need no clearing, as the loop sets each parameter again, null
    // included.
    sqlite3_reset(st);
    for (size_t i = 0; i < values.size(); ++i) {
        const int at = int(i) + 1;
        const Value& v = values[i];
        if (std::holds_alternative<long long>(v))
            sqlite3_bind_int64(st, at, std::get<long long>(v));
        else if (std::holds_alternative<double>(v))
            sqlite3_bind_double(st, at, std::get<double>(v));
        else if (std::holds_alternative<std::string>(v))
            sqlite3_bind_text(st, at, std::get<std::string>(v).c_str(), int(std::get<std::string>(v).size()), SQLITE_TRANSIENT);
        else
            sqlite3_bind_null(st, at);
    }
    // The exception leaves run and makes generate roll back, so the rows inserted before this one
    // disappear too.
    if (sqlite3_step(st) != SQLITE_DONE)
        throw FixtureError("insert into " + set.name + ": " + sqlite3_errmsg(m_db.handle()));
    ++m_report.rows;
}

// Writes one row for a single set and a few for a multi-row set. For a yearly set the rows are
// spread over the report years, and r.reportYear is set before each group so that valueFor can
// read it.
void Generation::writeSet(SetTable& set, Record& r)
{
    if (set.single) {
        r.reportYear = r.fundYear;
        writeRow(set, r, 0);
        return;
    }
    int most = set.maxRows > 0 ? std::min(set.maxRows, 4) : 4;
    int rowNo = 0;
    std::vector<int> years = {r.fundYear};
    if (set.yearly) {
        // One or two report years after the funding year.
        years.clear();
        // The first report comes the year after funding but not after the reference year; a second
        // year is added only if it too is not later.
        const int first = std::min(r.fundYear + 1, m_ref);
        years.push_back(first);
        if (first < m_ref && m_rng.percent(50))
            years.push_back(first + 1);
        // Two report years share the allowance: four rows become two for each year.
        most = std::max(1, most / int(years.size()));
    }
    for (int year : years) {
        r.reportYear = year;
        // Draws one row up to one less than the allowance, but at least one: an allowance of 4
        // gives 1 to 3 rows.
        const int n = m_rng.between(1, std::max(1, most - 1));
        // rowNo runs on across the years, so the row numbers of one holder do not repeat within
        // the set.
        for (int i = 0; i < n; ++i)
            writeRow(set, r, ++rowNo);
    }
}

// Draws the facts in dependent order: the dates first, then for a person the sex and birth date,
// on which the name and ID card number build. r.unit and r.state must be set before the call.
void Generation::fillRecord(Record& r)
{
    r.appYear = m_ref - m_rng.below(5);
    r.fundYear = std::min(r.appYear + m_rng.below(2), m_ref);
    r.endYear = r.fundYear + m_rng.between(1, 3);
    r.endMonth = m_rng.between(1, 12);
    // A completed project has to end by the reference year and be funded at least a year before
    // its end. With m_ref 2024, fundYear 2023 and endYear 2025, the end moves to 2024 and the
    // funding year stays 2023.
    if (r.state >= 3) {
        r.endYear = std::min(r.endYear, m_ref);
        r.fundYear = std::min(r.fundYear, r.endYear - 1);
    }
    if (r.unit) {
        r.name = unitName();
        r.projectName = r.name + "人才队伍建设项目";
    } else {
        r.male = m_rng.percent(60);
        // Makes the person turn 25 to 60 in the year of application.
        r.birthY = m_rng.between(r.appYear - 60, r.appYear - 25);
        r.birthM = m_rng.between(1, 12);
        r.birthD = m_rng.between(1, 28);
        r.name = personName(r.male);
        r.idCard = idCard(r.birthY, r.birthM, r.birthD, r.male);
        r.projectName = m_rng.pick(kTopics) + m_rng.pick(kActions);
    }
}

void Generation::writePhoto(const Record& r)
{
    // A plain portrait silhouette on a tinted background: enough to be a
    // valid picture of the size the editors show.
    QImage img(96, 128, QImage::Format_RGB32);
    const QRgb background = qRgb(150 + m_rng.below(100), 150 + m_rng.below(100), 150 + m_rng.below(100));
    const QRgb figure = qRgb(40 + m_rng.below(60), 40 + m_rng.below(60), 60 + m_rng.below(80));
    for (int y = 0; y < img.height(); ++y) {
        // Format_RGB32 stores 32 bits per pixel, the size of QRgb, so a scan line can be written
        // as an array of them.
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            const int dx = x - 48, dyHead = y - 45, dyBody = y - 128;
            // An ellipse around (48, 45), reaching 36 pixels to each side and 42 up and down. The
            // body is a circle of radius 48 centred on the bottom edge, so just its upper half
            // shows.
            const bool head = dx * dx * 4 + dyHead * dyHead * 3 < 1800 * 3;
            const bool body = dx * dx + dyBody * dyBody < 48 * 48;
            line[x] = head || body ? figure : background;
        }
    }
    const QString path = QDir(m_opt.photoFolder).filePath(QString::fromStdString(r.key) + QStringLiteral(".jpg"));
    if (!img.save(path, "JPG", 80))
        throw FixtureError("cannot write the photo " + path.toStdString());
    // A rollback of the database does not touch files, so the path is kept for discardPhotos.
    m_photoFiles << path;
    ++m_report.photos;
}

void Generation::discardPhotos()
{
    for (const QString& path : std::as_const(m_photoFiles))
        QFile::remove(path);
    m_photoFiles.clear();
}

// Continues after the highest number already stored, so new records are listed behind existing
// ones. An empty table gives 0 from COALESCE and hence 1.
int Generation::nextOrder(const char* table, const char* column)
{
    if (!m_db.tableExists(table))
        return 1;
    const auto rows = m_db.rows(std::string("SELECT COALESCE(MAX(") + column + "), 0) FROM " + table);
    return toInt(rows.at(0).at(0), 0) + 1;
}

// Loads the catalogue and stage lists before the first record, since setsFor depends on both, and
// reads the highest order numbers once, counting on in memory. The caller holds the transaction;
// this method neither commits nor rolls back.
FixtureReport Generation::run()
{
    if (m_opt.persons < 0 || m_opt.units < 0)
        throw FixtureError("the numbers of persons and units cannot be negative");
    if (!m_opt.photoFolder.isEmpty() && !QDir().mkpath(m_opt.photoFolder))
        throw FixtureError("cannot create the photo folder " + m_opt.photoFolder.toStdString());
    loadCatalogue();
    loadStageLists();
    int personOrder = nextOrder("A01", "A0199");
    int unitOrder = nextOrder("B01", "B0199");
    // Category 6 is missing because the units take it.
    static const int personCategories[] = {1, 2, 3, 4, 5, 7};
    auto newKey = [this] {
        static const char* hex = "0123456789ABCDEF";
        std::string k;
        for (int i = 0; i < 32; ++i) {
            // A digit is drawn even where it is then fixed. Position 12 becomes 4 and position 16
            // one of 8, 9, A or B, the shape of a random version 4 UUID; a drawn 13 gives 8 + 1 =
            // 9.
            int nibble = m_rng.below(16);
            if (i == 12)
                nibble = 4;
            else if (i == 16)
                nibble = 8 + (nibble & 3);
            k += hex[nibble];
            if (i == 7 || i == 11 || i == 15 || i == 19)
                k += '-';
        }
        return k;
    };
    const int total = m_opt.persons + m_opt.units;
    for (int i = 0; i < total; ++i) {
        Record r;
        r.unit = i >= m_opt.persons;
        // Counts within its own kind, so the category and state pattern of the units starts afresh
        // however many persons come before them.
        const int n = r.unit ? i - m_opt.persons : i;
        r.key = newKey();
        // Every category meets every funding state within the first records.
        r.category = r.unit ? 6 : personCategories[n % 6];
        // Persons change state after each round of six categories, so 18 persons cover all pairs.
        // Person 13 has category 2 (13 % 6 = 1) and state 3 (13 / 6 = 2). Units simply cycle
        // through the three states.
        r.state = r.unit ? n % 3 + 1 : (n / 6) % 3 + 1;
        r.order = r.unit ? unitOrder++ : personOrder++;
        fillRecord(r);
        for (SetTable* set : setsFor(r))
            writeSet(*set, r);
        if (r.unit) {
            m_report.unitKeys.append(QString::fromStdString(r.key));
            ++m_report.units;
        } else {
            m_report.personKeys.append(QString::fromStdString(r.key));
            ++m_report.persons;
            // Counts persons from 0, so the first one gets a photo and, with photoEvery 5, then
            // numbers 5 and 10. An empty folder or a count of 0 turns photos off.
            if (!m_opt.photoFolder.isEmpty() && m_opt.photoEvery > 0 && n % m_opt.photoEvery == 0)
                writePhoto(r);
        }
    }
    return m_report;
}

} // namespace

FixtureGenerator::FixtureGenerator(QString databasePath) : m_path(std::move(databasePath)) { }

// Either all records of the run are stored or none. db is declared before g, so g and its
// statements are destroyed before the connection closes.
FixtureReport FixtureGenerator::generate(const FixtureOptions& options)
{
    Database db(m_path);
    // A larger page cache keeps the random-key index inserts of a large
    // run off the disk until the commit.
    db.exec("PRAGMA cache_size = -65536");
    // One transaction also spares a disk sync per insert, which would dominate a large run.
    db.exec("BEGIN");
    // Declared outside the try block so that the handler can still reach the list of written
    // photos.
    Generation g(db, options);
    try {
        FixtureReport report = g.run();
        g.releaseStatements(); // open statements would hold the commit back
        db.exec("COMMIT");
        return report;
    } catch (...) {
        g.releaseStatements();
        g.discardPhotos();
        // Called directly and not through db.exec, which would throw if the rollback failed and so
        // replace the error that is being passed on.
        sqlite3_exec(db.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

// Accepts the form newKey produces: upper-case hex digits in groups of 8, 4, 4, 4 and 12.
// Lower-case letters or braces fail. The fixed digits of newKey are not checked, so keys from
// other sources pass if they have this form.
bool isRecordKey(const QString& text)
{
    static const QRegularExpression re(
        QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));
    return re.match(text).hasMatch();
}

} // namespace fixtures
