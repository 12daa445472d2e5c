/*
 * Turns a gettext .mo image into a map from message key to translated text and answers lookups,
 * including plural ones. Catalog::Parse checks the header, reads both string tables through Reader
 * and copies the messages; the entry with an empty id holds the header text, whose plural
 * expression RuleParser compiles into a Node tree. At lookup GetPlural asks PluralRule::Index to
 * evaluate that tree for a number, then steps to the chosen form inside the stored string. A
 * missing translation falls back to the caller's own text, and a rule that does not parse leaves
 * the English one in place.
 */
#include "engine/core/Catalog.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

namespace pb {

// ---- plural rules ----

struct PluralRule::Node {
    enum class Op { Number, N, Not, Mul, Div, Mod, Add, Sub, Less, Greater, LessEq, GreaterEq, Eq, NotEq, And, Or, If };
    Op op = Op::Number;
    unsigned long value = 0;
    // Number and N use no children, Not uses a, the binary operators a and b, and If all three.
    // Make and Conditional refuse to build a node that lacks a needed child, so Eval follows them
    // unchecked.
    std::unique_ptr<Node> a, b, c;

    // Arithmetic is unsigned and wraps: n - 1 at n = 0 gives the largest unsigned long, which
    // Index then turns into form 0. Comparisons and logic yield 0 or 1.
    unsigned long Eval(unsigned long n) const {
        switch (op) {
        case Op::Number: return value;
        case Op::N: return n;
        case Op::Not: return !a->Eval(n);
        case Op::Mul: return a->Eval(n) * b->Eval(n);
        case Op::Div: {
            // The divisor comes from the catalog's expression and may be zero, which would be
            // undefined behaviour to divide by; the result is then 0.
            const unsigned long d = b->Eval(n);
            return d ? a->Eval(n) / d : 0;
        }
        case Op::Mod: {
            const unsigned long d = b->Eval(n);
            return d ? a->Eval(n) % d : 0;
        }
        case Op::Add: return a->Eval(n) + b->Eval(n);
        case Op::Sub: return a->Eval(n) - b->Eval(n);
        case Op::Less: return a->Eval(n) < b->Eval(n);
        case Op::Greater: return a->Eval(n) > b->Eval(n);
        case Op::LessEq: return a->Eval(n) <= b->Eval(n);
        case Op::GreaterEq: return a->Eval(n) >= b->Eval(n);
        case Op::Eq: return a->Eval(n) == b->Eval(n);
        case Op::NotEq: return a->Eval(n) != b->Eval(n);
        case Op::And: return a->Eval(n) && b->Eval(n);
        case Op::Or: return a->Eval(n) || b->Eval(n);
        case Op::If: return a->Eval(n) ? b->Eval(n) : c->Eval(n);
        }
        return 0;
    }
};

namespace {

using Node = PluralRule::Node;
using Op = Node::Op;

/// Recursive descent over gettext's C subset. The depth limit keeps a hostile catalog header
/// from costing unbounded stack.
class RuleParser {
public:
    explicit RuleParser(std::string_view s) : s_(s) {}

    // Nothing but blanks may follow the optional semicolon: "n != 1 x" parses up to x and still
    // yields null.
    std::unique_ptr<Node> Whole() {
        auto e = Conditional();
        Skip();
        if (pos_ < s_.size() && s_[pos_] == ';') ++pos_;
        Skip();
        return e && pos_ == s_.size() ? std::move(e) : nullptr;
    }

private:
    // Conditional and Unary both count, so a pair of parentheses costs two levels: 31 nested pairs
    // reach 64 and pass, 32 are refused.
    static constexpr int kMaxDepth = 64;

    void Skip() {
        while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t' || s_[pos_] == '\n' || s_[pos_] == '\r')) ++pos_;
    }
    // A mismatch consumes blanks at most, so callers can try one token after another from the same
    // place.
    bool Eat(std::string_view t) {
        Skip();
        if (s_.substr(pos_, t.size()) != t) return false;
        // "<" must not swallow the start of "<=", nor "=" stand for "==".
        if (t.size() == 1 && pos_ + 1 < s_.size() && s_[pos_ + 1] == '=' && (t == "<" || t == ">" || t == "!"))
            return false;
        pos_ += t.size();
        return true;
    }
    // A missing operand gives null, which is how a syntax error deep in the text travels up to
    // Whole.
    static std::unique_ptr<Node> Make(Op op, std::unique_ptr<Node> a, std::unique_ptr<Node> b = nullptr) {
        if (!a || (op != Op::Not && !b)) return nullptr;
        auto n = std::make_unique<Node>();
        n->op = op;
        n->a = std::move(a);
        n->b = std::move(b);
        return n;
    }

    std::unique_ptr<Node> Conditional() {
        // The early returns leave depth_ raised, which does not matter because a null result fails
        // the entire parse.
        if (++depth_ > kMaxDepth) return nullptr;
        auto test = Or();
        if (test && Eat("?")) {
            // Both arms are full conditionals, so chains group to the right: in "n==1 ? 0 : n==2 ?
            // 1 : 2" the second test becomes child c of the first.
            auto yes = Conditional();
            if (!yes || !Eat(":")) return nullptr;
            auto no = Conditional();
            if (!no) return nullptr;
            auto n = std::make_unique<Node>();
            n->op = Op::If;
            n->a = std::move(test);
            n->b = std::move(yes);
            n->c = std::move(no);
            test = std::move(n);
        }
        --depth_;
        return test;
    }
    // Operands come from next, the tighter-binding level, and fold leftwards: "n - 1 - 2" becomes
    // (n - 1) - 2. A failed right operand makes left null, which ends the loop.
    template <typename Next> std::unique_ptr<Node> Binary(Next next, std::initializer_list<std::pair<const char*, Op>> ops) {
        auto left = (this->*next)();
        while (left) {
            bool matched = false;
            for (const auto& [text, op] : ops)
                if (Eat(text)) {
                    left = Make(op, std::move(left), (this->*next)());
                    matched = true;
                    break;
                }
            if (!matched) break;
        }
        return left;
    }
    std::unique_ptr<Node> Or() { return Binary(&RuleParser::And, {{"||", Op::Or}}); }
    std::unique_ptr<Node> And() { return Binary(&RuleParser::Equality, {{"&&", Op::And}}); }
    std::unique_ptr<Node> Equality() { return Binary(&RuleParser::Relation, {{"==", Op::Eq}, {"!=", Op::NotEq}}); }
    std::unique_ptr<Node> Relation() {
        return Binary(&RuleParser::Sum,
                      {{"<=", Op::LessEq}, {">=", Op::GreaterEq}, {"<", Op::Less}, {">", Op::Greater}});
    }
    std::unique_ptr<Node> Sum() { return Binary(&RuleParser::Product, {{"+", Op::Add}, {"-", Op::Sub}}); }
    std::unique_ptr<Node> Product() {
        return Binary(&RuleParser::Unary, {{"*", Op::Mul}, {"/", Op::Div}, {"%", Op::Mod}});
    }
    std::unique_ptr<Node> Unary() {
        if (++depth_ > kMaxDepth) return nullptr;
        std::unique_ptr<Node> r = Eat("!") ? Make(Op::Not, Unary()) : Primary();
        --depth_;
        return r;
    }
    std::unique_ptr<Node> Primary() {
        Skip();
        if (pos_ >= s_.size()) return nullptr;
        if (Eat("(")) {
            auto inner = Conditional();
            return inner && Eat(")") ? std::move(inner) : nullptr;
        }
        auto n = std::make_unique<Node>();
        if (s_[pos_] == 'n') {
            ++pos_;
            n->op = Op::N;
            return n;
        }
        if (s_[pos_] < '0' || s_[pos_] > '9') return nullptr;
        while (pos_ < s_.size() && s_[pos_] >= '0' && s_[pos_] <= '9') {
            // Checked before each further digit, this keeps the value at or below 1000000009,
            // which fits even a 32-bit unsigned long.
            if (n->value > 100000000UL) return nullptr;
            n->value = n->value * 10 + unsigned(s_[pos_++] - '0');
        }
        return n;
    }

    std::string_view s_;
    size_t pos_ = 0;
    int depth_ = 0;
};

std::unique_ptr<Node> EnglishRule() { return RuleParser("n != 1").Whole(); }

} // namespace

PluralRule::PluralRule() : root_(EnglishRule()) {}
// The destructor and moves are defined here because unique_ptr needs the complete Node to delete
// it, and the header only declares that type.
PluralRule::~PluralRule() = default;
PluralRule::PluralRule(PluralRule&&) noexcept = default;
PluralRule& PluralRule::operator=(PluralRule&&) noexcept = default;

std::optional<PluralRule> PluralRule::Parse(std::string_view forms) {
    const size_t np = forms.find("nplurals=");
    const size_t pl = forms.find("plural=", np == std::string_view::npos ? 0 : np + 9);
    if (np == std::string_view::npos || pl == std::string_view::npos) return std::nullopt;
    int count = 0;
    for (size_t i = np + 9; i < forms.size() && forms[i] >= '0' && forms[i] <= '9'; ++i)
        count = count * 10 + (forms[i] - '0');
    if (count < 1 || count > 6) return std::nullopt;
    auto root = RuleParser(forms.substr(pl + 7)).Whole();
    if (!root) return std::nullopt;
    PluralRule r;
    r.count_ = count;
    r.root_ = std::move(root);
    return r;
}

int PluralRule::Index(unsigned long n) const {
    // A moved-from rule has no tree and uses the English test directly.
    const unsigned long i = root_ ? root_->Eval(n) : (n != 1);
    // A result outside the declared count becomes form 0: with nplurals=2 and plural=n, the number
    // 5 gives 0.
    return i < unsigned(count_) ? int(i) : 0;
}

// ---- catalogs ----

namespace {

constexpr uint32_t kMagic = 0x950412de;
constexpr char kContextGlue = '\x04';

struct Reader {
    std::string_view bytes;
    bool swap = false;

    std::optional<uint32_t> Word(size_t at) const {
        if (at + 4 > bytes.size()) return std::nullopt;
        uint32_t v;
        // Copied bytewise because the offset comes from the file and need not be aligned.
        std::memcpy(&v, bytes.data() + at, 4);
        if (swap) v = (v >> 24) | ((v >> 8) & 0xff00) | ((v << 8) & 0xff0000) | (v << 24);
        return v;
    }
    /// The string a table entry (length, offset) at `at` points to.
    std::optional<std::string_view> Entry(size_t at) const {
        const auto length = Word(at), offset = Word(at + 4);
        if (!length || !offset || size_t(*offset) + *length > bytes.size()) return std::nullopt;
        return bytes.substr(*offset, *length);
    }
};

// The value keeps the blank after the colon, which PluralRule::Parse tolerates because it searches
// for its markers. A missing field gives an empty view, which that parser rejects.
std::string_view HeaderField(std::string_view header, std::string_view name) {
    for (size_t start = 0; start < header.size();) {
        size_t end = header.find('\n', start);
        if (end == std::string_view::npos) end = header.size();
        const std::string_view line = header.substr(start, end - start);
        if (line.substr(0, name.size()) == name && line.size() > name.size() && line[name.size()] == ':')
            return line.substr(name.size() + 1);
        start = end + 1;
    }
    return {};
}

// Callers join this to nullopt with the comma operator, so the reason is stored first and the
// empty result returned.
bool Fail(std::string* error, const char* why) {
    if (error) *error = why;
    return false;
}

} // namespace

// A .mo file stores an id with context in this same joined form, so Parse takes ids as they are
// and Find builds the matching key.
std::string Catalog::Key(std::string_view context, std::string_view id) {
    std::string k;
    k.reserve(context.size() + id.size() + 1);
    if (!context.empty()) {
        k.append(context);
        k.push_back(kContextGlue);
    }
    k.append(id);
    return k;
}

std::optional<Catalog> Catalog::Parse(std::string_view bytes, std::string* error) {
    Reader r{bytes};
    const auto magic = r.Word(0);
    if (!magic) return Fail(error, "too short for a catalog"), std::nullopt;
    if (*magic != kMagic) {
        // The magic number read backwards means the other byte order; swap then stays on for all
        // later reads.
        r.swap = true;
        if (r.Word(0) != kMagic) return Fail(error, "not a .mo catalog (wrong magic number)"), std::nullopt;
    }
    const auto revision = r.Word(4), count = r.Word(8), originals = r.Word(12), translations = r.Word(16);
    if (!revision || !count || !originals || !translations) return Fail(error, "truncated header"), std::nullopt;
    // The upper 16 bits hold the major revision; 0 and 1 are accepted with any minor one.
    if ((*revision >> 16) > 1) return Fail(error, "unknown catalog revision"), std::nullopt;
    // Each message needs eight bytes in each of the two tables, so a 160-byte file can claim at
    // most 10. This must precede reserve, or a false count could demand a huge allocation.
    if (*count > bytes.size() / 16) return Fail(error, "message count larger than the file"), std::nullopt;
    Catalog c;
    c.messages_.reserve(*count);
    for (uint32_t i = 0; i < *count; ++i) {
        const auto id = r.Entry(size_t(*originals) + 8 * size_t(i));
        const auto text = r.Entry(size_t(*translations) + 8 * size_t(i));
        if (!id || !text) return Fail(error, "a message lies outside the file"), std::nullopt;
        if (id->empty()) {
            if (auto rule = PluralRule::Parse(HeaderField(*text, "Plural-Forms"))) c.plural_ = std::move(*rule);
            continue;
        }
        // A plural entry is "one\0many"; it is found by its singular.
        const std::string_view key = id->substr(0, id->find('\0'));
        // Untranslated entries stay out so that lookups fall back to the source text. The text
        // keeps its inner NULs for GetPlural to split, and the first of two equal keys wins.
        if (!text->empty()) c.messages_.emplace(std::string(key), std::string(*text));
    }
    return c;
}

std::optional<Catalog> Catalog::Load(const std::filesystem::path& file, std::string* error) {
    // Binary mode matters: newline translation would shift the offsets stored in the tables.
    std::ifstream in(file, std::ios::binary);
    if (!in) return Fail(error, "cannot be read"), std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return Parse(bytes.str(), error);
}

const std::string* Catalog::Find(std::string_view context, std::string_view id) const {
    const auto it = messages_.find(Key(context, id));
    return it == messages_.end() ? nullptr : &it->second;
}

// The view points into the catalog on a hit but at the caller's id on a miss, so it must outlive
// neither.
std::string_view Catalog::Get(std::string_view context, std::string_view id) const {
    const std::string* t = Find(context, id);
    if (!t) return id;
    // A singular lookup of a plural entry shows its first form.
    return std::string_view(*t).substr(0, t->find('\0'));
}

std::string_view Catalog::GetPlural(std::string_view context, std::string_view one, std::string_view many,
                                    unsigned long n) const {
    const std::string* t = Find(context, one);
    if (!t) return n == 1 ? one : many;
    std::string_view forms = *t;
    // For "a\0b\0c" and index 2, two passes drop "a" and "b" with their NULs, leaving "c".
    for (int i = plural_.Index(n); i > 0; --i) {
        const size_t zero = forms.find('\0');
        if (zero == std::string_view::npos) return n == 1 ? one : many; // fewer forms than the rule names
        forms.remove_prefix(zero + 1);
    }
    return forms.substr(0, forms.find('\0'));
}

std::vector<std::pair<std::string, std::string>> Catalog::Entries() const {
    std::vector<std::pair<std::string, std::string>> out;
    out.reserve(messages_.size());
    // The order is the hash map's, hence unspecified, and a plural entry appears under its
    // singular only.
    for (const auto& [key, text] : messages_) {
        const size_t glue = key.find(kContextGlue);
        if (glue == std::string::npos)
            out.emplace_back("", key);
        else
            out.emplace_back(key.substr(0, glue), key.substr(glue + 1));
    }
    return out;
}

} // namespace pb
