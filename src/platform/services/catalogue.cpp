/*
 * Looks up translated interface texts in gettext .po files, with the English text serving as both
 * key and fallback. The constructor settles the list of languages; the first lookup in a domain
 * parses that domain's file for each of them, and later lookups use the parsed result under a
 * mutex. A lookup goes through the languages in order and takes the first that has the message,
 * and plural forms are chosen by the rule of that same file. A pseudo language bypasses the files
 * and decorates the English instead. The remaining functions derive language lists from locale
 * names and find translated assets.
 */
#include "platform/services/catalogue.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <fstream>
#include <set>
#include <sstream>
#include <vector>

#include "platform/services/log.h"

namespace augur {

// ---------------------------------------------------------------- plural rules

struct PluralRule::Node {
  // Arithmetic is unsigned as in C, so n-1 for n = 0 wraps to the largest 64-bit value; when that
  // is the result of the whole rule, Form brings it back to the last form. Comparisons and logic
  // yield 0 or 1.
  enum class Op { Number, N, Not, Mul, Div, Mod, Add, Sub, Less, LessEq, Greater, GreaterEq, Eq, NotEq, And, Or, If };
  Op op = Op::Number;
  std::uint64_t value = 0;
  // Not uses a; the binary operators use a and b; If uses a as the condition, b for yes and c for
  // no. An operator node must have its operands set, because Eval follows them without a check.
  std::shared_ptr<const Node> a, b, c;

  std::uint64_t Eval(std::uint64_t n) const {
    switch (op) {
      case Op::Number: return value;
      case Op::N: return n;
      case Op::Not: return !a->Eval(n);
      case Op::Mul: return a->Eval(n) * b->Eval(n);
      case Op::Div: {
        const auto d = b->Eval(n);
        return d ? a->Eval(n) / d : 0;  // a broken rule picks a form, it never traps
      }
      case Op::Mod: {
        const auto d = b->Eval(n);
        return d ? a->Eval(n) % d : 0;
      }
      case Op::Add: return a->Eval(n) + b->Eval(n);
      case Op::Sub: return a->Eval(n) - b->Eval(n);
      case Op::Less: return a->Eval(n) < b->Eval(n);
      case Op::LessEq: return a->Eval(n) <= b->Eval(n);
      case Op::Greater: return a->Eval(n) > b->Eval(n);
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
using NodePtr = std::shared_ptr<const Node>;

// Recursive descent over the C operators gettext allows, lowest precedence first. Depth and size
// are bounded so that no header can exhaust the stack, here or when the rule is evaluated.
class PluralParser {
 public:
  explicit PluralParser(std::string_view text) : text_(text) {}

  // Errors do not unwind the descent: the first one is kept in error_, harmless leaves stand in
  // for the rest, and the tree is thrown away here. Text left over after a complete expression is
  // an error as well, so "n 1" is refused.
  Result<NodePtr> Parse() {
    auto root = Ternary();
    Skip();
    if (!error_.empty()) return Fail("the plural rule cannot be read", "plural rule: " + error_);
    if (pos_ != text_.size())
      return Fail("the plural rule cannot be read", "plural rule: unexpected '" + std::string(1, text_[pos_]) + "'");
    return root;
  }

 private:
  // Counts the open Ternary and Unary calls, so each parenthesis costs two levels: 19 nested pairs
  // around n still fit, and the 20th fails.
  static constexpr int kMaxDepth = 40;
  // Needed beside the depth limit: a chain such as 1+1+1+1 stays shallow while it is parsed, but
  // it builds a tree leaning to the left that Eval descends one call per operator.
  static constexpr int kMaxNodes = 400;

  void Skip() {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t' || text_[pos_] == '\n')) ++pos_;
  }
  // Consumes the token when it comes next after white space, and otherwise leaves it in place.
  // pos_ never passes the end of the text, so substr cannot throw, and at the end no token
  // matches.
  bool Take(std::string_view token) {
    Skip();
    if (text_.substr(pos_, token.size()) != token) return false;
    pos_ += token.size();
    return true;
  }
  bool Peek(std::string_view token) {
    Skip();
    return text_.substr(pos_, token.size()) == token;
  }
  NodePtr Make(Node::Op op, NodePtr a = {}, NodePtr b = {}, NodePtr c = {}, std::uint64_t value = 0) {
    if (++nodes_ > kMaxNodes) Error("the rule is too long");
    auto node = std::make_shared<Node>();
    node->op = op;
    node->value = value;
    node->a = std::move(a);
    node->b = std::move(b);
    node->c = std::move(c);
    return node;
  }
  NodePtr Error(std::string what) {
    if (error_.empty()) error_ = std::move(what);
    return Make0();
  }
  // A harmless leaf for the rest of a failed parse (not counted).
  static NodePtr Make0() { return std::make_shared<Node>(); }

  struct Deeper {
    explicit Deeper(PluralParser& p) : parser(p) { ++parser.depth_; }
    ~Deeper() { --parser.depth_; }
    PluralParser& parser;
  };

  NodePtr Ternary() {
    Deeper d(*this);
    if (depth_ > kMaxDepth) return Error("the rule nests too deep");
    auto cond = Binary();
    if (!error_.empty() || !Take("?")) return cond;
    auto yes = Ternary();
    if (!Take(":")) return Error("':' expected");
    // Recursing on the right makes the operator right-associative: a ? 0 : b ? 1 : 2 reads as a ?
    // 0 : (b ? 1 : 2), the usual shape of rules with three forms.
    auto no = Ternary();
    return Make(Node::Op::If, cond, yes, no);
  }
  struct Infix {
    std::string_view token;
    Node::Op op;
  };
  NodePtr Binary(std::size_t level = 0) {
    // The binary operators, loosest first, each level left-associative; a longer token comes
    // before its prefix ("<=" before "<").
    static const std::array<std::vector<Infix>, 6> kLevels = {{
        {{"||", Node::Op::Or}},
        {{"&&", Node::Op::And}},
        {{"==", Node::Op::Eq}, {"!=", Node::Op::NotEq}},
        {{"<=", Node::Op::LessEq}, {">=", Node::Op::GreaterEq}, {"<", Node::Op::Less}, {">", Node::Op::Greater}},
        {{"+", Node::Op::Add}, {"-", Node::Op::Sub}},
        {{"*", Node::Op::Mul}, {"/", Node::Op::Div}, {"%", Node::Op::Mod}},
    }};
    // Past the tightest level only operands remain. Each level reads its operands from the next
    // one, which is how * comes to bind tighter than +.
    if (level == kLevels.size()) return Unary();
    auto left = Binary(level + 1);
    while (error_.empty()) {
      const auto& ops = kLevels[level];
      // The predicate consumes the token it matches, and find_if stops there, so one operator at
      // most is taken per round.
      const auto found = std::find_if(ops.begin(), ops.end(), [this](const Infix& i) { return Take(i.token); });
      if (found == ops.end()) break;
      // The tree so far becomes the left operand, so 10-4-3 is (10-4)-3 = 3 and not 10-(4-3) = 9.
      left = Make(found->op, left, Binary(level + 1));
    }
    return left;
  }
  NodePtr Unary() {
    Deeper d(*this);
    if (depth_ > kMaxDepth) return Error("the rule nests too deep");
    // Without this, Take would eat the first half of "!=" as a negation and the message would
    // blame the '=' instead of the absent operand.
    if (Peek("!=")) return Error("operand expected");
    if (Take("!")) return Make(Node::Op::Not, Unary());
    return Primary();
  }
  NodePtr Primary() {
    Skip();
    if (Take("(")) {
      auto inner = Ternary();
      if (!Take(")")) return Error("')' expected");
      return inner;
    }
    if (pos_ < text_.size() && text_[pos_] == 'n') {
      ++pos_;
      return Make(Node::Op::N);
    }
    if (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') {
      std::uint64_t v = 0;
      while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') {
        // Tested before the multiplication, so the largest number accepted is 10,000,000,009, far
        // from overflowing 64 bits.
        if (v > 1'000'000'000) return Error("number too large");
        v = v * 10 + static_cast<std::uint64_t>(text_[pos_++] - '0');
      }
      return Make(Node::Op::Number, {}, {}, {}, v);
    }
    return Error(pos_ < text_.size() ? "unexpected '" + std::string(1, text_[pos_]) + "'" : "the rule ends early");
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  int depth_ = 0;
  int nodes_ = 0;
  std::string error_;
};

}  // namespace

// The rule until another is parsed is the English one, n != 1: a count of 1 gives form 0, while 0
// and 5 give form 1. A file without a Plural-Forms header keeps it.
PluralRule::PluralRule() {
  auto node = std::make_shared<Node>();
  node->op = Node::Op::NotEq;
  auto n = std::make_shared<Node>();
  n->op = Node::Op::N;
  auto one = std::make_shared<Node>();
  one->value = 1;
  node->a = n;
  node->b = one;
  root_ = node;
}

Result<PluralRule> PluralRule::Parse(std::string_view expression) {
  auto root = PluralParser(expression).Parse();
  if (!root) return std::move(root).error();
  PluralRule rule;
  rule.root_ = *root;
  return rule;
}

// The result is below forms whenever there are any, whatever the rule yields: a value of 7 with 3
// forms becomes 2. With no forms it is 0, which a caller must not use as an index.
std::size_t PluralRule::Form(std::uint64_t n, std::size_t forms) const {
  if (forms == 0) return 0;
  const auto form = root_->Eval(n);
  return form < forms ? static_cast<std::size_t>(form) : forms - 1;
}

// ---------------------------------------------------------------- .po files

namespace {

// Removing '\r' too lets files with Windows line ends parse like the others.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// The text of one C string literal ("…" with gettext's escapes), or an error.
Result<std::string> Unquote(std::string_view s) {
  if (s.size() < 2 || s.front() != '"' || s.back() != '"') return Fail("a quoted string is expected");
  std::string out;
  for (std::size_t i = 1; i + 1 < s.size(); ++i) {
    const char c = s[i];
    if (c == '"') return Fail("a quote inside a string must be written \\\"");
    if (c != '\\') {
      out += c;
      continue;
    }
    // The character after this backslash is the closing quote itself, so there is nothing left to
    // escape.
    if (i + 2 >= s.size()) return Fail("the string ends in a backslash");
    const char e = s[++i];
    switch (e) {
      case 'n': out += '\n'; break;
      case 't': out += '\t'; break;
      case 'r': out += '\r'; break;
      case 'a': out += '\a'; break;
      case 'b': out += '\b'; break;
      case 'f': out += '\f'; break;
      case 'v': out += '\v'; break;
      case '"': out += '"'; break;
      case '\\': out += '\\'; break;
      case '\'': out += '\''; break;
      case '?': out += '?'; break;
      default:
        if (e >= '0' && e <= '7') {
          unsigned v = 0;
          int digits = 0;
          // Steps back onto the backslash so that the loop can look ahead at s[i + 1] from the
          // first digit on. It ends on the last digit it used, as the outer ++i expects, and never
          // reads the closing quote as a digit. For \101 it computes (1*8+0)*8+1 = 65, the letter
          // A.
          --i;
          while (digits < 3 && i + 2 < s.size() && s[i + 1] >= '0' && s[i + 1] <= '7') {
            v = v * 8 + static_cast<unsigned>(s[++i] - '0');
            ++digits;
          }
          out += static_cast<char>(v & 0xff);
        } else {
          return Fail(std::string("unknown escape \\") + e);
        }
    }
  }
  return out;
}

// Header fields ("Language: es\nPlural-Forms: …\n") by name.
std::map<std::string, std::string> HeaderFields(std::string_view header) {
  std::map<std::string, std::string> fields;
  std::size_t start = 0;
  while (start < header.size()) {
    auto end = header.find('\n', start);
    if (end == std::string_view::npos) end = header.size();
    const auto line = header.substr(start, end - start);
    const auto colon = line.find(':');
    // Splitting at the first colon keeps later colons in the value. A line without a colon is
    // ignored, and a field given twice keeps its last value.
    if (colon != std::string_view::npos)
      fields[std::string(Trim(line.substr(0, colon)))] = std::string(Trim(line.substr(colon + 1)));
    start = end + 1;
  }
  return fields;
}

// "nplurals=3; plural=(n==1 ? 0 : …);" -> its two parts.
Result<void> ReadPluralForms(std::string_view value, PoFile& file) {
  const auto count = value.find("nplurals=");
  // The search starts behind the count, 9 being the length of "nplurals=", so a rule written
  // before the count is not found.
  const auto rule = value.find("plural=", count == std::string_view::npos ? 0 : count + 9);
  if (count == std::string_view::npos || rule == std::string_view::npos)
    return Fail("the Plural-Forms header cannot be read", "Plural-Forms: nplurals= and plural= expected");
  std::size_t n = 0;
  std::size_t i = count + 9;
  // Stopping once n reaches 100 keeps a long run of digits from overflowing: 2500 stops at 250 and
  // is refused below.
  while (i < value.size() && value[i] >= '0' && value[i] <= '9' && n < 100)
    n = n * 10 + static_cast<std::size_t>(value[i++] - '0');
  if (n == 0 || n >= 100)
    return Fail("the Plural-Forms header cannot be read", "Plural-Forms: nplurals must be 1 to 99");
  auto expression = value.substr(rule + 7);
  // Cuts at the last semicolon, as the expression syntax has none of its own. The semicolon may
  // also be left out.
  if (const auto semi = expression.rfind(';'); semi != std::string_view::npos) expression = expression.substr(0, semi);
  auto parsed = PluralRule::Parse(expression);
  if (!parsed) return std::move(parsed).error();
  // The count and the rule are stored together, and only once the rule has parsed.
  file.pluralCount = n;
  file.plural = *parsed;
  return {};
}

}  // namespace

// Reads line by line, gathering one entry in pending until a new keyword, a comment or the end of
// the text closes it through finish. The first error refuses the whole file and names its line, so
// a caller never receives half a catalogue.
Result<PoFile> ParsePo(std::string_view text) {
  PoFile file;
  struct Pending {
    PoEntry entry;
    bool fuzzy = false;
    bool any = false;  // a keyword was read
    bool hasId = false;
    int startLine = 0;
  } pending;
  // Where continuation strings go.
  std::string* target = nullptr;
  // Tells a msgid that completes a msgctxt from one that starts a new entry, and ties msgid_plural
  // to the msgid right before it.
  std::string lastKeyword;
  std::string flags;  // the #, line(s) before the entry
  std::string header;
  bool headerSeen = false;

  auto finish = [&]() -> Result<void> {
    // pending stays as it is here, because a "#, fuzzy" line may already have marked the entry
    // that is about to start.
    if (!pending.any) {
      flags.clear();
      return {};
    }
    if (!pending.hasId)
      return Fail("the file cannot be read", "line " + std::to_string(pending.startLine) + ": msgid expected");
    auto& e = pending.entry;
    // An empty id without a context is the file's header. It is taken before the fuzzy test, so a
    // header marked fuzzy still supplies the language and the plural rule.
    if (e.id.empty() && e.context.empty()) {
      if (!e.messages.empty()) header = e.messages[0];
      headerSeen = true;
    } else if (!pending.fuzzy) {
      // An entry with any empty form counts as untranslated and is left out, so lookups fall
      // through to the next language or the English. Text relies on this when it takes the front
      // message without a check.
      const bool translated = !e.messages.empty() && std::none_of(e.messages.begin(), e.messages.end(),
                                                                  [](const std::string& m) { return m.empty(); });
      e.line = pending.startLine;
      if (translated) file.entries.push_back(std::move(e));
    }
    pending = Pending{};
    // The pointer led into the entry that was just reset, so a stray string after this must find
    // no target.
    target = nullptr;
    lastKeyword.clear();
    flags.clear();
    return {};
  };

  int lineNo = 0;
  std::size_t start = 0;
  while (start <= text.size()) {
    auto end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const auto line = Trim(text.substr(start, end - start));
    ++lineNo;
    start = end + 1;
    auto fail = [&](const std::string& what) -> Error {
      return Fail("the file cannot be read", "line " + std::to_string(lineNo) + ": " + what);
    };
    if (line.empty()) {
      target = nullptr;
      if (end == text.size()) break;
      continue;
    }
    if (line[0] == '#') {
      // Obsolete entries (#~) are dropped whole; a comment ends the strings of the entry before.
      if (pending.any && pending.hasId && !pending.entry.messages.empty()) {
        // The entry above has to be closed before the flags are read, or a "#, fuzzy" line would
        // mark it instead of the entry below.
        if (auto done = finish(); !done) return std::move(done).error();
      }
      if (line.size() > 1 && line[1] == ',') {
        flags += std::string(line.substr(2));
        if (flags.find("fuzzy") != std::string::npos) pending.fuzzy = true;
      }
      target = nullptr;
      if (end == text.size()) break;
      continue;
    }
    if (line[0] == '"') {
      if (!target) return fail("a string continues nothing");
      auto s = Unquote(line);
      if (!s) return fail(s.detail());
      *target += *s;
      if (end == text.size()) break;
      continue;
    }
    const auto space = line.find_first_of(" \t");
    if (space == std::string_view::npos) return fail("a keyword and a string are expected");
    const auto keyword = line.substr(0, space);
    auto value = Unquote(Trim(line.substr(space + 1)));
    if (!value) return fail(value.detail());
    // A msgctxt opens an entry, and so does a msgid, unless the keyword before it was the msgctxt
    // of the same entry.
    if (keyword == "msgctxt" || (keyword == "msgid" && !(pending.any && lastKeyword == "msgctxt"))) {
      // A new entry starts.
      if (auto done = finish(); !done) return std::move(done).error();
    }
    pending.any = true;
    if (pending.startLine == 0) pending.startLine = lineNo;
    auto& e = pending.entry;
    if (keyword == "msgctxt") {
      e.context = std::move(*value);
      target = &e.context;
    } else if (keyword == "msgid") {
      if (pending.hasId) return fail("msgid given twice");
      pending.hasId = true;
      e.id = std::move(*value);
      target = &e.id;
    } else if (keyword == "msgid_plural") {
      if (!pending.hasId || lastKeyword != "msgid") return fail("msgid_plural must follow msgid");
      e.idPlural = std::move(*value);
      target = &e.idPlural;
    } else if (keyword == "msgstr") {
      if (!pending.hasId || !e.messages.empty()) return fail("msgstr out of place");
      if (!e.idPlural.empty()) return fail("a plural entry takes msgstr[0], msgstr[1], …");
      e.messages.push_back(std::move(*value));
      target = &e.messages.back();
    } else if (keyword.starts_with("msgstr[") && keyword.ends_with("]")) {
      const auto index = keyword.substr(7, keyword.size() - 8);
      // Compared as text with the next free index, so the forms must come in order from 0 without
      // gaps, and msgstr[01] is refused too.
      if (index != std::to_string(e.messages.size()))
        return fail("msgstr[" + std::to_string(e.messages.size()) + "] expected");
      if (!pending.hasId || e.idPlural.empty()) return fail("msgstr[N] belongs to an entry with msgid_plural");
      if (e.messages.size() >= 100) return fail("too many plural forms");
      e.messages.push_back(std::move(*value));
      target = &e.messages.back();
    } else {
      return fail("unknown keyword " + std::string(keyword));
    }
    lastKeyword = std::string(keyword);
    if (end == text.size()) break;
  }
  if (auto done = finish(); !done) return std::move(done).error();

  if (headerSeen) {
    const auto fields = HeaderFields(header);
    if (auto it = fields.find("Language"); it != fields.end()) file.language = it->second;
    if (auto it = fields.find("Plural-Forms"); it != fields.end()) {
      if (auto read = ReadPluralForms(it->second, file); !read) return std::move(read).error();
    }
  }
  // Waits until the whole text is read, since the count comes from the header. Matching sizes mean
  // that each form the rule can pick has a message.
  for (const auto& e : file.entries)
    if (!e.idPlural.empty() && e.messages.size() != file.pluralCount)
      return Fail("the file cannot be read", "line " + std::to_string(e.line) + ": the plural entry has " +
                                                 std::to_string(e.messages.size()) + " forms, the header says " +
                                                 std::to_string(file.pluralCount));
  return file;
}

// ---------------------------------------------------------------- parameters

std::string FormatText(std::string_view text, const TextParams& params) {
  if (params.empty()) return std::string(text);
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    // A placeholder without a matching parameter stays as written: "{n} of {m}" with n = 2 gives
    // "2 of {m}". In that case just the brace is copied and the search resumes at the next
    // character, so "{{n}" still becomes "{2". Inserted values are not searched again.
    if (text[i] == '{') {
      const auto close = text.find('}', i + 1);
      if (close != std::string_view::npos) {
        const auto name = text.substr(i + 1, close - i - 1);
        const auto it = std::find_if(params.begin(), params.end(), [&](const auto& p) { return p.first == name; });
        if (it != params.end()) {
          out += it->second;
          i = close + 1;
          continue;
        }
      }
    }
    out += text[i++];
  }
  return out;
}

// ---------------------------------------------------------------- the catalogue

namespace {

std::string Key(std::string_view context, std::string_view id) {
  std::string key(context);
  // The separator gettext itself uses between context and id. It is added for an empty context as
  // well, so storing and looking up build the same key.
  key += '\x04';
  key += id;
  return key;
}

bool HasCatalogues(const std::filesystem::path& dir) {
  std::error_code ec;
  // With the error code, a folder that is absent or cannot be opened counts as empty instead of
  // throwing.
  for (const auto& f : std::filesystem::directory_iterator(dir, ec))
    if (f.path().extension() == ".po") return true;
  return false;
}

// One observer for the whole process, shared by all catalogues. It is replaced and called without
// a lock, so it must be set while no other thread looks up texts.
Catalogue::LookupObserver& Observer() {
  static Catalogue::LookupObserver observer;
  return observer;
}

// Shared by all catalogues as well. The atomic flag lets lookups skip the mutex while nobody
// collects misses, and the mutex guards the set, which holds a repeated miss once.
struct MissList {
  std::atomic<bool> on{false};
  std::mutex mutex;
  std::set<Catalogue::Miss> misses;
};
MissList& Misses() {
  static MissList list;
  return list;
}

void NoteMiss(std::string_view domain, std::string_view context, std::string_view id) {
  MissList& list = Misses();
  if (!list.on.load(std::memory_order_relaxed) || id.empty()) return;
  std::lock_guard lock(list.mutex);
  list.misses.insert({std::string(domain), std::string(context), std::string(id)});
}

bool IsEnglish(std::string_view language) { return language == "en" || language.starts_with("en_"); }

}  // namespace

Catalogue::Catalogue(std::filesystem::path poDir, std::vector<std::string> languages) : poDir_(std::move(poDir)) {
  // The pseudo language counts only in first place. languages_ then stays empty, so no catalogue
  // file is read.
  if (!languages.empty() && languages.front() == kPseudoLanguage) {
    pseudo_ = true;
    language_ = kPseudoLanguage;
    return;
  }
  for (auto& l : languages) {
    // English is the source: a language after it is never reached.
    if (IsEnglish(l)) break;
    // Each name becomes a folder below poDir, so one with a slash or a leading dot is skipped.
    // Given de_AT, de, en, fr with a folder just for de, the list ends up as de alone.
    if (l.empty() || l.find('/') != std::string::npos || l.starts_with(".")) continue;
    if (std::find(languages_.begin(), languages_.end(), l) != languages_.end()) continue;
    if (HasCatalogues(poDir_ / l)) languages_.push_back(std::move(l));
  }
  if (!languages_.empty()) language_ = languages_.front();
}

const std::vector<std::string>* Catalogue::Messages(std::string_view domain, std::string_view id,
                                                    std::string_view context, const Domain** from) const {
  if (languages_.empty()) return nullptr;
  // Held while the files load too, so threads that ask for a new domain at once parse it a single
  // time, and the others wait.
  std::lock_guard lock(mutex_);
  auto it = domains_.find(domain);
  if (it == domains_.end()) {
    std::vector<std::unique_ptr<Domain>> loaded;
    for (const auto& language : languages_) {
      const auto file = poDir_ / language / (std::string(domain) + ".po");
      std::error_code ec;
      if (!std::filesystem::is_regular_file(file, ec)) {
        // An absent or unreadable file leaves an empty slot, which records that it was tried: the
        // disk is not asked again and the warning is not repeated on each lookup.
        loaded.push_back(nullptr);
        continue;
      }
      std::ifstream in(file, std::ios::binary);
      std::stringstream bytes;
      bytes << in.rdbuf();
      auto parsed = ParsePo(bytes.str());
      if (!parsed) {
        log::Warning("Catalogue " + file.string() + " is not used, the English shows instead: " + parsed.detail());
        loaded.push_back(nullptr);
        continue;
      }
      auto d = std::make_unique<Domain>();
      d->plural = parsed->plural;
      d->pluralCount = parsed->pluralCount;
      for (auto& e : parsed->entries) d->messages.emplace(Key(e.context, e.id), std::move(e.messages));
      loaded.push_back(std::move(d));
    }
    it = domains_.emplace(std::string(domain), std::move(loaded)).first;
  }
  const auto key = Key(context, id);
  // The slots follow the order of languages_, so a text that the first language lacks can still
  // come from the second. from is set only on a hit and names the domain whose plural rule fits
  // the message.
  for (const auto& d : it->second) {
    if (!d) continue;
    if (auto m = d->messages.find(key); m != d->messages.end()) {
      *from = d.get();
      return &m->second;
    }
  }
  return nullptr;
}

void Catalogue::ObserveLookups(LookupObserver observer) { Observer() = std::move(observer); }

// Turning it off stops the recording but keeps what was gathered until TakeMisses fetches it.
void Catalogue::RememberMisses(bool on) { Misses().on = on; }

std::vector<Catalogue::Miss> Catalogue::TakeMisses() {
  MissList& list = Misses();
  // Copying and clearing under one lock means that a miss noted meanwhile is neither lost nor
  // handed out twice.
  std::lock_guard lock(list.mutex);
  std::vector<Miss> out(list.misses.begin(), list.misses.end());
  list.misses.clear();
  return out;
}

// The result is a view. On a miss it is the caller's own id, so the string passed in must outlive
// it; otherwise it points into storage of this catalogue.
std::string_view Catalogue::Text(std::string_view domain, std::string_view id, std::string_view context) const {
  if (Observer()) Observer()(domain, context, id, {});
  if (pseudo_ && !id.empty()) {
    std::lock_guard lock(mutex_);
    auto it = pseudoTexts_.find(id);
    // Kept in a map because the returned view needs a string that lives on after the call.
    if (it == pseudoTexts_.end()) it = pseudoTexts_.emplace(std::string(id), PseudoText(id)).first;
    return it->second;
  }
  const Domain* from = nullptr;
  if (const auto* m = Messages(domain, id, context, &from)) return m->front();
  // Without a loaded language the English is the intended text and not a miss.
  if (!languages_.empty()) NoteMiss(domain, context, id);
  return id;
}

std::string Catalogue::Plural(std::string_view domain, std::string_view one, std::string_view many, std::uint64_t count,
                              const TextParams& params) const {
  // The singular is the key of a plural entry, and no context is passed. The pseudo and English
  // texts choose by count == 1, a translation by the rule of the file it came from.
  if (Observer()) Observer()(domain, {}, one, many);
  if (pseudo_) return FormatText(PseudoText(count == 1 ? one : many), params);
  const Domain* from = nullptr;
  const auto* m = Messages(domain, one, {}, &from);
  if (m && m->size() > 1) return FormatText((*m)[from->plural.Form(count, m->size())], params);
  if (!m && !languages_.empty()) NoteMiss(domain, {}, one);
  return FormatText(count == 1 ? one : many, params);
}

void Catalogue::LoadAll() const {
  if (languages_.empty()) return;
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& language : languages_)
    for (const auto& f : std::filesystem::directory_iterator(poDir_ / language, ec))
      if (f.path().extension() == ".po") names.push_back(f.path().stem().string());
  const Domain* from = nullptr;
  // The empty id matches nothing; the call is made for its side effect of parsing the domain for
  // every language. A name found in several language folders is loaded by its first call and
  // merely looked up by the others.
  for (const auto& name : names) (void)Messages(name, {}, {}, &from);
}

std::vector<std::string> Catalogue::Available(const std::filesystem::path& poDir) {
  std::vector<std::string> out;
  std::error_code ec;
  for (const auto& d : std::filesystem::directory_iterator(poDir, ec))
    if (d.is_directory(ec) && HasCatalogues(d.path())) out.push_back(d.path().filename().string());
  // Directory order is unspecified, so the names are sorted to give a stable list.
  std::sort(out.begin(), out.end());
  return out;
}

std::string PseudoText(std::string_view english) {
  // Each ASCII letter with an accent of its own, so that a font lacking one shows.
  static constexpr std::string_view kLower[26] = {"á", "ƀ", "ç", "ď", "é", "ƒ", "ĝ", "ĥ", "í", "ĵ", "ķ", "ĺ", "ḿ",
                                                  "ñ", "ó", "ƥ", "ʠ", "ŕ", "š", "ţ", "ú", "ṽ", "ŵ", "ẋ", "ý", "ž"};
  static constexpr std::string_view kUpper[26] = {"Å", "Ɓ", "Ç", "Ď", "É", "Ƒ", "Ĝ", "Ĥ", "Í", "Ĵ", "Ķ", "Ĺ", "Ḿ",
                                                  "Ñ", "Ó", "Ƥ", "Ǫ", "Ŕ", "Š", "Ţ", "Û", "Ṽ", "Ŵ", "Ẋ", "Ý", "Ž"};
  std::string out = "[";
  std::size_t letters = 0;  // characters shown, placeholders aside
  int inName = 0;
  for (std::size_t i = 0; i < english.size(); ++i) {
    const char c = english[i];
    // Raised before the letter is counted and lowered after the closing brace is copied, so a
    // whole placeholder passes through unchanged and FormatText can still find its name.
    if (c == '{') ++inName;
    // Counts characters and not bytes: UTF-8 continuation bytes have the form 10xxxxxx and are
    // passed over.
    if (inName == 0 && (static_cast<unsigned char>(c) & 0xC0) != 0x80) ++letters;
    if (inName == 0 && c >= 'a' && c <= 'z')
      out += kLower[c - 'a'];
    else if (inName == 0 && c >= 'A' && c <= 'Z')
      out += kUpper[c - 'A'];
    else
      out += c;
    if (c == '}' && inName > 0) --inName;
  }
  // 40 % longer, as words of their own at the end so that wrapping meets them like any other.
  const std::size_t extra = (letters * 2 + 4) / 5;
  // In words of five letters at most, so that wrapping never has to cut one.
  static constexpr std::string_view kFiller[] = {"ļ", "ő", "ŗ", "ē", "ɱ"};
  // For "Cancel" the 6 letters give (12 + 4) / 5 = 3 extra characters, a space and two filler
  // letters: "[Çáñçéĺ ļő]". The test on k + 1 keeps a space from coming right before the closing
  // bracket.
  for (std::size_t k = 0, inWord = 0; k < extra; ++k) {
    if (extra > 1 && k % 6 == 0 && k + 1 < extra) {
      out += ' ';
      inWord = 0;
    } else {
      out += kFiller[inWord++ % 5];
    }
  }
  out += ']';
  return out;
}

// Finds English that bypassed the catalogue in a pseudo-language screen: whatever stands within
// brackets is blanked out and the remaining ASCII words are joined by spaces. "[Öķ] Save 3 files"
// gives "Save files".
std::string WordsOutsidePseudoText(std::string_view shown) {
  // Only a bracket that closes marks a text: a stray one hides nothing.
  std::vector<bool> inside(shown.size(), false);
  std::vector<std::size_t> open;
  for (std::size_t i = 0; i < shown.size(); ++i) {
    if (shown[i] == '[') open.push_back(i);
    if (shown[i] != ']' || open.empty()) continue;
    const std::size_t from = open.back();
    open.pop_back();
    // Texts can nest when one is a parameter of another. The range is filled as the outermost
    // bracket closes, which covers the inner ones.
    if (open.empty())
      std::fill(inside.begin() + static_cast<std::ptrdiff_t>(from), inside.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                true);
  }
  std::string words;
  bool inWord = false;
  for (std::size_t i = 0; i < shown.size(); ++i) {
    const char c = shown[i];
    // Anything but an ASCII letter ends a word, so digits and punctuation separate words and never
    // appear in the result.
    const bool letter = !inside[i] && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'));
    if (letter && !inWord && !words.empty()) words += ' ';
    if (letter) words += c;
    inWord = letter;
  }
  return words;
}

// ---------------------------------------------------------------- the user's language

std::vector<std::string> LanguagesOfLocale(std::string_view locale) {
  // language[_territory][.codeset][@modifier]
  if (const auto at = locale.find('@'); at != std::string_view::npos) locale = locale.substr(0, at);
  if (const auto dot = locale.find('.'); dot != std::string_view::npos) locale = locale.substr(0, dot);
  locale = Trim(locale);
  // Compared after the codeset is cut off, so "C.UTF-8" also means no language.
  if (locale.empty() || locale == "C" || locale == "POSIX") return {};
  std::vector<std::string> out{std::string(locale)};
  // From the specific to the general: "de_AT.UTF-8@euro" gives de_AT, then de. A leading
  // underscore adds no empty language.
  if (const auto under = locale.find('_'); under != std::string_view::npos && under > 0)
    out.emplace_back(locale.substr(0, under));
  return out;
}

std::vector<std::string> LanguagesFromEnvironment(const std::function<const char*(const char*)>& getenv,
                                                  const std::function<std::vector<std::string>()>& preferred) {
  std::vector<std::string> out;
  auto add = [&](std::string_view locale) {
    for (auto& l : LanguagesOfLocale(locale))
      if (std::find(out.begin(), out.end(), l) == out.end()) out.push_back(std::move(l));
  };
  // LANGUAGE is a list in order of preference and comes before the locale variables. "de_AT:fr:de"
  // gives de_AT, de, fr, as each entry adds its base language and repeats are dropped.
  if (const char* list = getenv("LANGUAGE"); list && *list) {
    std::string_view rest(list);
    while (!rest.empty()) {
      const auto colon = rest.find(':');
      add(rest.substr(0, colon));
      if (colon == std::string_view::npos) break;
      rest.remove_prefix(colon + 1);
    }
    // A list that names no language, such as "C", falls through to the locale variables.
    if (!out.empty()) return out;
  }
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    if (const char* value = getenv(name); value && *value) {
      add(value);
      // The first variable that is set decides, even when it yields nothing: LC_ALL=C gives an
      // empty list although LANG may name a language.
      return out;
    }
  }
  // The system's preferences are asked only when none of the variables is set; preferred may be an
  // empty function.
  if (const char* list = getenv("LANGUAGE"); preferred && !(list && *list))
    for (const auto& locale : preferred()) add(locale);
  return out;
}

// Looks for a language folder beside the file: "images/a.png" for de_AT tries images/de_AT/a.png,
// then images/de/a.png, and otherwise returns the path unchanged. The result stays relative to
// assetDir.
std::string AssetForLanguage(const std::filesystem::path& assetDir, std::string_view path, std::string_view language) {
  const std::filesystem::path english(path);
  for (const auto& folder : LanguagesOfLocale(language)) {
    // A folder name, never a way out of the assets.
    if (folder.find_first_of("/\\") != std::string::npos || folder == "..") continue;
    const auto translated = english.parent_path() / folder / english.filename();
    std::error_code ec;
    if (std::filesystem::is_regular_file(assetDir / translated, ec)) return translated.generic_string();
  }
  return std::string(path);
}

}  // namespace augur
