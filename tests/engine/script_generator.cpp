// The generator is a grammar: tables of statement, expression, function and fault kinds, each
// with a weight and a condition on the place it would go. A kind is picked among those whose
// condition holds, in proportion to the weights. The generator tracks the names that are
// surely defined where it writes (and their kinds), so that most scripts run to their end and
// the planted faults are the only ones meant.
#include "script_generator.h"

#include <QStringList>
#include <optional>
#include <random>
#include <span>
#include <utility>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

enum class Kind { Number, Text, Flag };

struct Name {
  QString name;
  Kind kind;
  bool counter = false;  // a FOR counter: read, never assigned
  int low = 0, high = 0;  // a counter's range
};

struct ArrayName {
  QString name;
  Kind kind;      // Number arrays are float, or int when `integer`
  bool integer = false;
  int rows = 0;   // the first dimension, from 1
  int cols = 0;   // the second dimension; 0 for one dimension
};

// What a script function takes and gives.
enum class Param { Number, Text, VarNumber, Array, Count, Depth };
enum class Gives { Number, Text, Array, Nothing };

struct Function {
  QString name;
  std::vector<Param> params;
  Gives gives = Gives::Number;
  bool integerArray = false;  // what an array-making function gives
};

// The names visible in one block; a block's names go when it ends.
struct Block {
  std::vector<Name> names;
  std::vector<ArrayName> arrays;
};

// The pattern with %1, %2, ... replaced by the values (the value for a number, whatever the
// lowest number in the pattern: QString::arg would renumber them).
QString Fill(const QString& pattern, std::initializer_list<QString> values) {
  const std::vector<QString> v(values);
  QString out;
  for (qsizetype i = 0; i < pattern.size(); ++i) {
    const int n = i + 1 < pattern.size() && pattern[i] == u'%' ? pattern[i + 1].digitValue() : -1;
    if (n >= 1 && n <= int(v.size())) {
      out += v[std::size_t(n - 1)];
      ++i;
    } else {
      out += pattern[i];
    }
  }
  return out;
}

const QStringList kWords = {u"apple"_s, u"Pear"_s, u"plum tree"_s, u""_s, u"12"_s, u"3.5"_s,
                            u"a;b;c"_s, u" pad "_s, u"Tres"_s, u"saly"_s, u"ZZ"_s};

class Generator;

// One entry of a grammar table.
template <typename Emit>
struct Rule {
  int weight;
  bool (Generator::*applies)() const;  // nullptr: always
  Emit emit;
};

class Generator {
 public:
  explicit Generator(std::uint32_t seed) : rng_(seed) {}
  GeneratedScript Make();

 private:
  using Statement = void (Generator::*)();
  using Expression = QString (Generator::*)(int depth);

  std::mt19937 rng_;
  QStringList out_;
  int indent_ = 0;
  std::vector<Block> blocks_;
  std::vector<Function> functions_;
  int callableFunctions_ = 0;  // functions the current code may call (those defined before it)
  bool inFunction_ = false;
  Gives functionGives_ = Gives::Nothing;
  int loops_ = 0;       // loops around the current line within the current body
  int statementDepth_ = 0;
  int fresh_ = 0;       // counter for new names
  bool faultPending_ = false;
  bool drawing_ = false;  // the script set a coordinate system and may draw

  // ---- Randomness -------------------------------------------------------------------------
  int Between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng_); }
  bool Chance(int percent) { return Between(1, 100) <= percent; }
  template <typename T>
  const T& OneOf(std::span<const T> items) { return items[std::size_t(Between(0, int(items.size()) - 1))]; }
  template <typename E>
  const E& Pick(std::span<const Rule<E>> rules) {
    int total = 0;
    for (const Rule<E>& r : rules)
      if (!r.applies || (this->*r.applies)()) total += r.weight;
    int x = Between(1, total);
    for (const Rule<E>& r : rules) {
      if (r.applies && !(this->*r.applies)()) continue;
      if ((x -= r.weight) <= 0) return r.emit;
    }
    return rules.back().emit;
  }

  // ---- Names ------------------------------------------------------------------------------
  QString Fresh(const QString& stem) { return (inFunction_ ? u"_"_s : QString()) + stem + QString::number(++fresh_); }
  void Line(const QString& text) { out_.append(QString(indent_ * 2, u' ') + text); }
  void Define(const Name& n) { blocks_.back().names.push_back(n); }
  void DefineArray(const ArrayName& a) { blocks_.back().arrays.push_back(a); }
  std::vector<Name> Names(Kind kind, bool assignable = false) const {
    std::vector<Name> found;
    for (const Block& b : blocks_)
      for (const Name& n : b.names)
        if (n.kind == kind && !(assignable && n.counter)) found.push_back(n);
    return found;
  }
  std::vector<ArrayName> Arrays(Kind kind, bool oneDimension = false) const {
    std::vector<ArrayName> found;
    for (const Block& b : blocks_)
      for (const ArrayName& a : b.arrays)
        if (a.kind == kind && !(oneDimension && a.cols)) found.push_back(a);
    return found;
  }
  std::vector<Function> Callable(Gives gives) const {
    std::vector<Function> found;
    for (int i = 0; i < callableFunctions_; ++i)
      if (functions_[std::size_t(i)].gives == gives) found.push_back(functions_[std::size_t(i)]);
    return found;
  }
  bool HasNumbers() const { return !Names(Kind::Number).empty(); }
  bool HasTexts() const { return !Names(Kind::Text).empty(); }
  bool HasFlags() const { return !Names(Kind::Flag).empty(); }
  bool HasNumberArrays() const { return !Arrays(Kind::Number).empty(); }
  bool HasTextArrays() const { return !Arrays(Kind::Text).empty(); }
  bool HasNumberFunctions() const { return !scriptCallsBarred_ && !Callable(Gives::Number).empty(); }
  bool HasTextFunctions() const { return !scriptCallsBarred_ && !Callable(Gives::Text).empty(); }
  bool HasProcedures() const { return !Callable(Gives::Nothing).empty(); }
  bool HasArrayFunctions() const { return !Callable(Gives::Array).empty(); }
  bool InLoop() const { return loops_ > 0; }
  bool InFunction() const { return inFunction_; }
  bool CanNest() const { return statementDepth_ < (inFunction_ ? 2 : 3); }
  bool CanNestLoop() const { return CanNest() && loops_ < (inFunction_ ? 1 : 2); }
  bool AtBodyLevel() const { return statementDepth_ == 0; }
  bool FaultPending() const { return faultPending_; }
  bool Drawing() const { return drawing_; }

  // ---- Expressions ------------------------------------------------------------------------
  // A compound operand is put in brackets, so that no precedence rule is relied on.
  static QString Bracketed(const QString& e) {
    for (QChar c : e)
      if (c == u' ') return u'(' + e + u')';
    return e;
  }
  QString Index(int size) {
    std::vector<QString> choices = {QString::number(Between(1, size))};
    for (const Name& n : Names(Kind::Number))
      if (n.counter && n.low >= 1 && n.high <= size) choices.push_back(n.name);
    return OneOf(std::span<const QString>(choices));
  }
  QString Element(const ArrayName& a) {
    return a.name + u'[' + Index(a.rows) + (a.cols ? u", "_s + Index(a.cols) : QString()) + u']';
  }
  // The arguments of a script function call no script function themselves: the language
  // does not allow it.
  QString Arguments(const Function& f, int depth) {
    const bool barred = std::exchange(scriptCallsBarred_, true);
    QStringList args;
    for (Param p : f.params) {
      switch (p) {
        case Param::Number: args.append(NumberExpression(depth + 1)); break;
        case Param::Text: args.append(TextExpression(depth + 1)); break;
        case Param::VarNumber: args.append(OneOf(std::span<const Name>(Names(Kind::Number, true))).name); break;
        case Param::Array: args.append(OneOf(std::span<const ArrayName>(OneDimensionalNumberArrays())).name); break;
        case Param::Count: args.append(QString::number(Between(1, 5))); break;
        case Param::Depth: args.append(QString::number(Between(0, 6))); break;
      }
    }
    scriptCallsBarred_ = barred;
    return f.name + u'(' + args.join(u", "_s) + u')';
  }
  bool scriptCallsBarred_ = false;
  std::vector<ArrayName> OneDimensionalNumberArrays() const { return Arrays(Kind::Number, true); }

  QString NumberLiteral(int) { return Chance(75) ? QString::number(Between(0, 20)) : OneOf<QString>(kDecimals); }
  QString NumberName(int) { return OneOf(std::span<const Name>(Names(Kind::Number))).name; }
  QString NumberElement(int) { return Element(OneOf(std::span<const ArrayName>(Arrays(Kind::Number)))); }
  // "left op right", made in reading order (the order of a + b's operands is the compiler's).
  template <typename Make>
  QString Binary(std::span<const QString> ops, Make operand) {
    const QString left = Bracketed(operand());
    const QString op = OneOf(ops);
    return left + u' ' + op + u' ' + Bracketed(operand());
  }
  QString Arithmetic(int depth) {
    static const QString ops[] = {u"+"_s, u"-"_s, u"*"_s};
    return Binary(ops, [&] { return NumberExpression(depth + 1); });
  }
  QString Division(int depth) {
    return Bracketed(NumberExpression(depth + 1)) + (Chance(70) ? u" / "_s : u" % "_s) + QString::number(Between(1, 9));
  }
  QString Negated(int depth) { return u"0 - "_s + Bracketed(NumberExpression(depth + 1)); }
  QString MathCall(int depth) {
    static const QString one[] = {u"abs"_s, u"round"_s, u"floor"_s, u"sin"_s};
    if (Chance(25)) {
      static const QString comma[] = {u","_s};
      return (Chance(50) ? u"max("_s : u"min("_s) + Binary(comma, [&] { return NumberExpression(depth + 1); }) + u')';
    }
    if (Chance(20)) return u"sqrt(abs("_s + NumberExpression(depth + 1) + u"))"_s;
    return OneOf<QString>(one) + u'(' + NumberExpression(depth + 1) + u')';
  }
  QString TextMeasure(int depth) {
    if (Chance(50)) return u"LenStr("_s + TextExpression(depth + 1) + u')';
    static const QString comma[] = {u","_s};
    return u"Pos("_s + Binary(comma, [&] { return TextExpression(depth + 1); }) + u')';
  }
  QString ArraySize(int) {
    const ArrayName a = OneOf(std::span<const ArrayName>(Arrays(Kind::Number)));
    static const QString sizes[] = {u"Array_Length"_s, u"Dim1"_s, u"Dim2"_s};
    return OneOf<QString>(sizes) + u'(' + a.name + u')';
  }
  QString NumberCall(int depth) { return Arguments(OneOf(std::span<const Function>(Callable(Gives::Number))), depth); }

  QString TextLiteral(int) { return u'\'' + OneOf<QString>(kWords) + u'\''; }
  QString TextName(int) { return OneOf(std::span<const Name>(Names(Kind::Text))).name; }
  QString TextElement(int) { return Element(OneOf(std::span<const ArrayName>(Arrays(Kind::Text)))); }
  // Cut to a few characters, or a text joined to itself in a loop would fill the memory.
  QString Joined(int depth) {
    static const QString plus[] = {u"+"_s};
    return u"SubStr("_s + Binary(plus, [&] { return TextExpression(depth + 1); }) + u", 1, 24)"_s;
  }
  QString TextCall(int depth) {
    const QString t = TextExpression(depth + 1);
    switch (Between(0, HasTexts() ? 6 : 5)) {
      case 0: {
        const int start = Between(0, 4);
        return u"SubStr(%1, %2, %3)"_s.arg(t, QString::number(start), QString::number(Between(0, 4)));
      }
      case 1: return u"UpperCase("_s + t + u')';
      case 2: return u"LowerCase("_s + t + u')';
      case 3: return u"Trim("_s + t + u')';
      case 4: return u"Float_ToStr("_s + NumberExpression(depth + 1) + (Chance(50) ? u", '.')"_s : u")"_s);
      case 5: return u"ReplaceStr("_s + t + u", 'a', '-')"_s;
      default: return TextName(0) + u'[' + QString::number(Between(1, 4)) + u']';  // one character
    }
  }
  QString ScriptTextCall(int depth) { return Arguments(OneOf(std::span<const Function>(Callable(Gives::Text))), depth); }

  QString FlagLiteral(int) { return Chance(50) ? u"true"_s : u"false"_s; }
  QString FlagName(int) { return OneOf(std::span<const Name>(Names(Kind::Flag))).name; }
  QString NumberComparison(int depth) {
    static const QString ops[] = {u"<"_s, u">"_s, u"<="_s, u">="_s, u"="_s, u"<>"_s};
    return Binary(ops, [&] { return NumberExpression(depth + 1); });
  }
  QString TextComparison(int depth) {
    static const QString ops[] = {u"="_s, u"<>"_s, u"<"_s};
    return Binary(ops, [&] { return TextExpression(depth + 1); });
  }
  QString Logic(int depth) {
    if (Chance(25)) return u"not "_s + u'(' + FlagExpression(depth + 1) + u')';
    static const QString ops[] = {u"and"_s, u"or"_s};
    return Binary(ops, [&] { return u'(' + FlagExpression(depth + 1) + u')'; });
  }

  // Leaves only (literals, names, elements) once the expression is deep enough.
  QString Grow(std::span<const Rule<Expression>> rules, std::size_t leaves, int depth) {
    const auto usable = depth >= 3 ? rules.first(leaves) : rules;
    return (this->*Pick(usable))(depth);
  }
  QString NumberExpression(int depth = 0) {
    static const Rule<Expression> rules[] = {
        {4, nullptr, &Generator::NumberLiteral},
        {5, &Generator::HasNumbers, &Generator::NumberName},
        {2, &Generator::HasNumberArrays, &Generator::NumberElement},
        // the leaves end here
        {4, nullptr, &Generator::Arithmetic},
        {1, nullptr, &Generator::Division},
        {1, nullptr, &Generator::Negated},
        {1, nullptr, &Generator::MathCall},
        {1, nullptr, &Generator::TextMeasure},
        {1, &Generator::HasNumberArrays, &Generator::ArraySize},
        {2, &Generator::HasNumberFunctions, &Generator::NumberCall},
    };
    return Grow(rules, 3, depth);
  }
  QString TextExpression(int depth = 0) {
    static const Rule<Expression> rules[] = {
        {4, nullptr, &Generator::TextLiteral},
        {4, &Generator::HasTexts, &Generator::TextName},
        {2, &Generator::HasTextArrays, &Generator::TextElement},
        {3, nullptr, &Generator::Joined},
        {3, nullptr, &Generator::TextCall},
        {2, &Generator::HasTextFunctions, &Generator::ScriptTextCall},
    };
    return Grow(rules, 3, depth);
  }
  QString FlagExpression(int depth = 0) {
    static const Rule<Expression> rules[] = {
        {1, nullptr, &Generator::FlagLiteral},
        {2, &Generator::HasFlags, &Generator::FlagName},
        {5, nullptr, &Generator::NumberComparison},
        {2, nullptr, &Generator::TextComparison},
        {2, nullptr, &Generator::Logic},
    };
    return Grow(rules, 2, depth);
  }
  // A value for an int element: whole, and far inside the 64-bit range.
  QString WholeExpression() { return u"round("_s + NumberExpression(1) + u") % 100000"_s; }

  // ---- Statements ---------------------------------------------------------------------------
  void Statements(int count) {
    for (int i = 0; i < count; ++i) Statement1();
  }
  void Statement1() {
    static const Rule<Statement> rules[] = {
        {6, nullptr, &Generator::AssignNumber},
        {3, nullptr, &Generator::AssignText},
        {1, nullptr, &Generator::AssignFlag},
        {3, &Generator::HasNumberArrays, &Generator::WriteNumberElement},
        {1, &Generator::HasTextArrays, &Generator::WriteTextElement},
        {3, &Generator::CanNest, &Generator::If},
        {3, &Generator::CanNestLoop, &Generator::For},
        {2, &Generator::CanNestLoop, &Generator::Repeat},
        {3, &Generator::InLoop, &Generator::LoopExit},
        {2, nullptr, &Generator::Try},
        {2, &Generator::HasProcedures, &Generator::CallStatement},
        {1, &Generator::AtBodyLevel, &Generator::DeclareArray},
        {1, &Generator::HasArrayFunctions, &Generator::TakeArray},
        {1, &Generator::InFunction, &Generator::EarlyReturn},
        {2, &Generator::Drawing, &Generator::Draw},
        {2, &Generator::FaultPending, &Generator::Fault},
    };
    (this->*Pick(std::span<const Rule<Statement>>(rules)))();
  }
  // A block of statements one level deeper; its new names are forgotten after it.
  void Body(int count) {
    ++indent_;
    ++statementDepth_;
    blocks_.emplace_back();
    Statements(count);
    blocks_.pop_back();
    --statementDepth_;
    --indent_;
  }

  // An existing name of the kind (not a counter) or, now and then, a new one.
  QString Target(Kind kind, const QString& stem) {
    const std::vector<Name> names = Names(kind, true);
    if (!names.empty() && Chance(60)) return OneOf(std::span<const Name>(names)).name;
    const QString name = Fresh(stem);
    pendingName_ = Name{name, kind};
    return name;
  }
  // A new name is defined after its line, so that the line's own expression cannot read it.
  void Assign(Kind kind, const QString& stem, const QString& value) {
    pendingName_.reset();
    const QString target = Target(kind, stem);
    Line(target + u" = "_s + value);
    if (pendingName_) Define(*pendingName_);
    pendingName_.reset();
  }
  std::optional<Name> pendingName_;

  void AssignNumber() { Assign(Kind::Number, u"n"_s, NumberExpression()); }
  void AssignText() { Assign(Kind::Text, u"t"_s, TextExpression()); }
  void AssignFlag() { Assign(Kind::Flag, u"flag"_s, FlagExpression()); }
  void WriteNumberElement() {
    const ArrayName a = OneOf(std::span<const ArrayName>(Arrays(Kind::Number)));
    Line(Element(a) + u" = "_s + (a.integer ? WholeExpression() : NumberExpression()));
  }
  void WriteTextElement() {
    const ArrayName a = OneOf(std::span<const ArrayName>(Arrays(Kind::Text)));
    Line(Element(a) + u" = "_s + TextExpression());
  }
  void If() {
    Line(u"if "_s + FlagExpression());
    Body(Between(1, 3));
    if (Chance(40)) {
      Line(u"else"_s);
      Body(Between(1, 3));
    }
  }
  void For() {
    const QString counter = Fresh(u"i"_s);
    int low = Between(0, 3), high = low + Between(0, 4);
    QString header;
    switch (Between(0, 3)) {
      case 0: header = u"%1, %2, -1"_s.arg(high).arg(low); break;
      case 1: header = u"%1, %2, 2"_s.arg(low).arg(high); break;
      case 2: header = u"%1, %2"_s.arg(high).arg(low); high = low - 1; break;  // no pass at all, or one
      default: header = u"%1, %2"_s.arg(low).arg(high);
    }
    Line(u"for "_s + counter + u" = "_s + header);
    ++loops_;
    blocks_.emplace_back();
    Define(Name{counter, Kind::Number, true, low, std::max(low, high)});
    Body(Between(1, 4));
    blocks_.pop_back();
    --loops_;
  }
  void Repeat() {
    // The pass counter comes first, so that CONTINUE cannot skip it.
    const QString passes = Fresh(u"r"_s);
    Line(passes + u" = 0"_s);
    Line(u"repeat"_s);
    ++indent_;
    Line(passes + u" = "_s + passes + u" + 1"_s);
    Line(u"breakif "_s + passes + u" >= "_s + QString::number(Between(1, 5)));
    --indent_;
    ++loops_;
    Body(Between(1, 3));
    --loops_;
    // the counter is defined after the loop: it has run at least once
    Define(Name{passes, Kind::Number});
  }
  void LoopExit() {
    switch (Between(0, 3)) {
      case 0: Line(u"breakif "_s + FlagExpression()); break;
      case 1: Line(u"continueif "_s + FlagExpression()); break;
      default:
        Line(u"if "_s + FlagExpression());
        ++indent_;
        Line(Chance(50) ? u"break"_s : u"continue"_s);
        --indent_;
    }
  }
  void Try() {
    static const QString risky[] = {u"Str_ToFloat(%1)"_s, u"%2 / (%3 - %3)"_s, u"%2 / %3"_s, u"%1 + %2"_s,
                                    u"%2 + missing"_s};
    const QString pattern = OneOf<QString>(risky);
    const QString text = TextExpression(1);
    const QString number = NumberExpression(1);
    const QString value = Fill(pattern, {text, number, NumberName(0)});
    Line(u"try "_s + Fresh(u"v"_s) + u" = "_s + value);  // a new name: it may hold a text or 0
  }
  void CallStatement() { Line(Arguments(OneOf(std::span<const Function>(Callable(Gives::Nothing))), 0)); }
  void DeclareArray() {
    const QString name = Fresh(u"B"_s);
    const int size = Between(1, 5);
    switch (Between(0, 2)) {
      case 0: {
        QStringList values;
        for (int i = 0; i < size; ++i) values.append(ListValue(Kind::Number));
        Line(u"array %1[%2] float = (%3)"_s.arg(name).arg(size).arg(values.join(u", "_s)));
        DefineArray({name, Kind::Number, false, size});
        break;
      }
      case 1: {
        QStringList values;
        for (int i = 0; i < size; ++i) values.append(ListValue(Kind::Text));
        Line(u"array %1[%2] string = (%3)"_s.arg(name).arg(size).arg(values.join(u", "_s)));
        DefineArray({name, Kind::Text, false, size});
        break;
      }
      default:
        Line(u"array %1[%2, 2] int"_s.arg(name).arg(size));
        DefineArray({name, Kind::Number, true, size, 2});
    }
  }
  // An initial value: a literal or a name, since brackets and commas inside the list's items
  // would be read as the list's own structure.
  QString ListValue(Kind kind) {
    const std::vector<Name> names = Names(kind);
    if (!names.empty() && Chance(40)) return OneOf(std::span<const Name>(names)).name;
    return kind == Kind::Text ? TextLiteral(0) : NumberLiteral(0);
  }
  void TakeArray() {
    const Function f = OneOf(std::span<const Function>(Callable(Gives::Array)));
    const QString name = Fresh(u"R"_s);
    const int size = Between(1, 5);
    Line(name + u" = "_s + f.name + u'(' + QString::number(size) + u')');
    if (AtBodyLevel()) DefineArray({name, Kind::Number, f.integerArray, size});
  }
  // A pen change or a line on the graphics surface, at coordinates inside the system.
  void Draw() {
    static const QString kColours[] = {u"clBlue"_s, u"clRed"_s, u"clBlack"_s};
    const auto coordinate = [this] { return u"round("_s + NumberExpression(1) + u") % 100"_s; };
    switch (Between(0, 3)) {
      case 0: Line(u"SetPenParameters(%1, %2)"_s.arg(Between(1, 4)).arg(OneOf<QString>(kColours))); break;
      case 1: {
        const QString x = coordinate();
        Line(u"MoveTo("_s + x + u", "_s + coordinate() + u')');
        break;
      }
      default: {
        const QString x = coordinate();
        Line(u"LineTo("_s + x + u", "_s + coordinate() + u')');
      }
    }
  }
  void EarlyReturn() {
    Line(u"if "_s + FlagExpression());
    ++indent_;
    Line(ReturnLine());
    --indent_;
  }
  QString ReturnLine() {
    switch (functionGives_) {
      case Gives::Number: return u"return "_s + NumberExpression();
      case Gives::Text: return u"return "_s + TextExpression();
      default: return u"return"_s;
    }
  }

  // ---- Faults ---------------------------------------------------------------------------------
  void Fault() {
    faultPending_ = false;
    static const QString kFaults[] = {
        u"%1 = %2 + undefinedName"_s,     // a name never assigned
        u"%1 = %3[%4]"_s,                 // one past the end of an array
        u"%1 = %2 / 0"_s,                 // division by zero
        u"%1 = SubStr()"_s,               // a built-in function without its arguments
        u"%1 = 'text ' + %2"_s,           // a text joined to a number
        u"%1 = NoArray[1]"_s,             // an array never declared
        u"%1 = %5"_s,                     // a script function with one argument too many
    };
    const std::vector<ArrayName> arrays = Arrays(Kind::Number, true);
    const ArrayName& a = arrays.front();
    const std::vector<Function> numbers = Callable(Gives::Number);
    QString tooMany = u"NoFunction(1)"_s;
    if (!numbers.empty()) {
      Function f = numbers.front();
      f.params.push_back(Param::Count);
      tooMany = Arguments(f, 1);
    }
    const QString pattern = OneOf<QString>(kFaults);
    const QString target = Fresh(u"x"_s);
    const QString number = NumberExpression(1);
    Line(Fill(pattern, {target, number, a.name, QString::number(a.rows + 1), tooMany}));
  }

  // ---- Functions ------------------------------------------------------------------------------
  using Definition = void (Generator::*)(Function&);
  // A function with random statements before its RETURN.
  void ValueFunction(Function& f) {
    f.gives = Chance(70) ? Gives::Number : Gives::Text;
    f.params.push_back(Param::Number);
    if (Chance(60)) f.params.push_back(f.gives == Gives::Text ? Param::Text : Param::Number);
    RandomBody(f);
  }
  void Procedure(Function& f) {
    f.gives = Gives::Nothing;
    f.params = {Param::Number, Param::VarNumber};
    RandomBody(f);
  }
  void RandomBody(Function& f) {
    static const char16_t* const kParamNames[] = {u"_a", u"_b", u"_c"};
    QStringList header;
    for (std::size_t i = 0; i < f.params.size(); ++i) {
      const QString name = QString::fromUtf16(kParamNames[i]);
      const bool byVar = f.params[i] == Param::VarNumber;
      header.append((byVar ? u"var "_s : QString()) + name);
      Define(Name{name, f.params[i] == Param::Text ? Kind::Text : Kind::Number});
    }
    Line(u"function "_s + f.name + u'(' + header.join(u", "_s) + u')');
    functionGives_ = f.gives;
    Body(Between(1, 4));
    ++indent_;
    Line(ReturnLine());
    --indent_;
  }
  void Recursive(Function& f) {
    f.params = {Param::Depth};
    static const QString kSteps[] = {u"_n + %1(_n - 1)"_s, u"_n * %1(_n - 1) + 1"_s,
                                     u"%1(_n - 1) + %1(_n - 2)"_s, u"%1(_n - 2) - _n"_s};
    Line(u"function "_s + f.name + u"(_n)"_s);
    Line(u"  if _n <= 1"_s);
    Line(u"    return "_s + QString::number(Between(0, 3)));
    Line(u"  return "_s + Fill(OneOf<QString>(kSteps), {f.name}));
  }
  void ArrayMaker(Function& f) {
    f.params = {Param::Count};
    f.gives = Gives::Array;
    f.integerArray = Chance(50);
    Line(u"function "_s + f.name + u"(_n)"_s);
    Line(u"  array _made[_n] "_s + (f.integerArray ? u"int"_s : u"float"_s));
    Line(u"  for _i = 1, _n"_s);
    Line(u"    _made[_i] = _i * "_s + QString::number(Between(1, 9)) + u" % 7"_s);
    Line(u"  return _made"_s);
  }
  void ArrayReader(Function& f) {
    f.params = {Param::Array};
    const bool byVar = Chance(40);  // and then writes its first element
    Line(u"function "_s + f.name + (byVar ? u"(var _A)"_s : u"(_A)"_s));
    Line(u"  _sum = 0"_s);
    Line(u"  for _i = 1, Array_Length(_A)"_s);
    Line(u"    _sum = _sum + _A[_i]"_s);
    if (byVar) Line(u"  _A[1] = _sum"_s);
    Line(u"  return _sum"_s);
  }
  void DefineFunction(int index) {
    static const Rule<Definition> rules[] = {
        {5, nullptr, &Generator::ValueFunction},
        {2, nullptr, &Generator::Procedure},
        {2, nullptr, &Generator::Recursive},
        {1, nullptr, &Generator::ArrayMaker},
        {1, nullptr, &Generator::ArrayReader},
    };
    Function f;
    f.name = u"Fn"_s + QString::number(index + 1);
    inFunction_ = true;
    callableFunctions_ = index;  // the earlier functions only: no unending mutual calls
    blocks_.emplace_back();
    (this->*Pick(std::span<const Rule<Definition>>(rules)))(f);
    blocks_.pop_back();
    inFunction_ = false;
    functions_.push_back(f);
  }

  static inline const QString kDecimals[] = {u"0.5"_s, u"2.25"_s, u"1.5e3"_s, u"0.125"_s};

  // The globals every function may read and write, assigned on the first lines.
  void Globals() {
    blocks_.emplace_back();
    for (int i = 1; i <= 3; ++i) {
      Line(u"g%1 = %2"_s.arg(i).arg(NumberLiteral(0)));
      Define(Name{u"g%1"_s.arg(i), Kind::Number});
    }
    // TRY writes the global Error, which a function's TRY could not create.
    Line(u"Error = ''"_s);
    Line(u"text = "_s + TextLiteral(0));
    Define(Name{u"text"_s, Kind::Text});
    const int size = Between(3, 6);
    QStringList values;
    for (int i = 0; i < size; ++i) values.append(NumberLiteral(0));
    Line(u"array A[%1] float = (%2)"_s.arg(size).arg(values.join(u", "_s)));
    DefineArray({u"A"_s, Kind::Number, false, size});
    const int rows = Between(2, 3), cols = Between(2, 3);
    QStringList table;
    for (int r = 0; r < rows; ++r) {
      QStringList row;
      for (int c = 0; c < cols; ++c) row.append(QString::number(Between(-9, 9)));
      table.append(u'(' + row.join(u", "_s) + u')');
    }
    Line(u"array M[%1, %2] int = (%3)"_s.arg(rows).arg(cols).arg(table.join(u", "_s)));
    DefineArray({u"M"_s, Kind::Number, true, rows, cols});
    Line(u"array S[3] string = ('one', 'two', 'three')"_s);
    if ((drawing_ = Chance(30))) Line(u"SetCoordinateSystem(-100, -100, 100, 100, 1)"_s);
    DefineArray({u"S"_s, Kind::Text, false, 3});
  }
};

GeneratedScript Generator::Make() {
  GeneratedScript script;
  script.faultPlanted = faultPending_ = Chance(20);
  Globals();
  const QStringList globals = std::exchange(out_, {});
  // The functions are written first, knowing the globals, so that the main program can call
  // them; they go after its stop line.
  const int functionCount = Between(0, 4);
  for (int i = 0; i < functionCount; ++i) DefineFunction(i);
  const QStringList functions = std::exchange(out_, globals);
  callableFunctions_ = functionCount;
  Statements(Between(6, 14));
  if (faultPending_) Fault();
  Line(u"stop"_s);
  script.text = (out_ + functions).join(u'\n');
  return script;
}

}  // namespace

GeneratedScript GenerateScript(std::uint32_t seed) { return Generator(seed).Make(); }
