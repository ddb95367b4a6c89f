// Writes the steps of the named rules of shapes as code: each rule as its
// count rule (CountRule.h's compiled form, on the count's bits the steps add
// up anyway) corrected where its shapes differ (CountCorrection.h), each
// correction the count and the cell where it needs them and a factored sum
// of products of cells. A few dozen operations a word, where the rule's
// circuit (RuleCircuit.h) asks the cells one after another in a chain of
// nodes. The build runs it and LifeFastKernel.cpp includes what it writes.
// usage: rule_step_generator OUTPUT
#include "CountCorrection.h"
#include "LifeRuleTable.h"
#include "RuleCircuit.h"

#include <algorithm>
#include <bit>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

// The rules of shapes the window offers by name.
constexpr const char* NamedRules[] = {"B2-a/S12", "B3/S23-a", "B2e3i/S23"};

std::string Input(int Index, bool Set) {
    return (Set ? "In[" : "~In[") + std::to_string(Index) + "]";
}

// Text in parentheses, built up in place (GCC 12 warns of a false overlap
// in "(" + Text).
std::string Grouped(const std::string& Text) {
    std::string grouped;
    grouped.reserve(Text.size() + 2);
    grouped += '(';
    grouped += Text;
    grouped += ')';
    return grouped;
}

std::string Product(const std::vector<std::string>& Factors) {
    std::string product;
    for (const std::string& factor : Factors)
        product += (product.empty() ? "" : " & ") + factor;
    return product.empty() ? "~TBits{}" : product;
}

// A sum of products of cells (neighbourhood bits), factored on the cell that
// most of them share, and so on within each part; a cell is read as dead
// with Dead. Products is not empty.
std::string Sum(std::vector<uint32_t> Products, bool Dead) {
    if (std::find(Products.begin(), Products.end(), 0u) != Products.end())
        return "~TBits{}";
    int shared = -1;
    int most = 1;
    for (int cell = 0; cell < 9; ++cell) {
        const auto count = std::count_if(Products.begin(), Products.end(),
                                         [cell](uint32_t Cells) { return (Cells >> cell) & 1u; });
        if (count > most) {
            shared = cell;
            most = static_cast<int>(count);
        }
    }
    if (shared < 0) {
        std::string sum;
        for (const uint32_t cells : Products) {
            std::vector<std::string> factors;
            for (int cell = 0; cell < 9; ++cell)
                if ((cells >> cell) & 1u)
                    factors.push_back(Input(cell, !Dead));
            if (!sum.empty())
                sum += " | ";
            sum += factors.size() == 1 ? factors.front() : Grouped(Product(factors));
        }
        return sum;
    }
    std::vector<uint32_t> with;
    std::vector<uint32_t> without;
    for (const uint32_t cells : Products)
        ((cells >> shared) & 1u ? with : without).push_back(cells & ~(1u << shared));
    std::string sum = Input(shared, !Dead) + " & " + Grouped(Sum(with, Dead));
    if (!without.empty())
        sum = Grouped(sum) + " | " + Grouped(Sum(without, Dead));
    return sum;
}

// The term's neighbourhoods as a word: its count, from the count's bits
// (counts 1 .. 7 differ from 8 in bits 0 .. 2 already), its cell and its cells.
std::string TermExpression(const TCorrectionTerm& Term) {
    std::vector<std::string> factors;
    const int countBits = !Term.AsksCount ? 0 : Term.Count == 8 ? 0 : 3;
    for (int bit = 0; bit < countBits; ++bit)
        factors.push_back(Input(RuleCountInput + bit, ((Term.Count >> bit) & 1) != 0));
    if (Term.AsksCount && (Term.Count == 0 || Term.Count == 8))
        factors.push_back(Input(RuleCountInput + 3, Term.Count == 8));
    if (Term.Centre >= 0)
        factors.push_back(Input(4, Term.Centre == 1));
    const std::string cells = Sum(Term.Products, Term.DeadCells);
    if (cells != "~TBits{}")
        factors.push_back(Grouped(cells));
    return Product(factors);
}

void WriteRule(std::ostream& Out, int Index, const TLifeRule& Rule) {
    TCountCorrection correction = CorrectCounts(Rule);
    LoosenCorrection(Rule, correction);
    Out << "// " << Rule.Name() << ": count code " << correction.CountCode << ", "
        << correction.Terms.size() << " corrections.\n"
        << "struct TGeneratedRule" << Index << " {\n"
        << "    static constexpr const char* Name = \"" << Rule.Name() << "\";\n"
        << "    template <typename TBits>\n"
        << "    [[gnu::always_inline]] static inline TBits Evaluate(const TBits* In) {\n"
        << "        const TBits counted = CompiledCount<" << correction.CountCode
        << "u>(TCountBits<TBits>{In[" << int{RuleCountInput} << "], In[" << RuleCountInput + 1
        << "], In[" << RuleCountInput + 2 << "], In[" << RuleCountInput + 3 << "], In[4]});\n";
    // Life taken where the count rule gives it, given where it does not.
    std::string taken;
    std::string given;
    for (size_t index = 0; index < correction.Terms.size(); ++index) {
        const TCorrectionTerm& term = correction.Terms[index];
        Out << "        const TBits c" << index << " = " << TermExpression(term) << ";\n";
        std::string& terms = term.Gives ? given : taken;
        terms += (terms.empty() ? "c" : " | c") + std::to_string(index);
    }
    std::string next = "counted";
    if (!taken.empty())
        next += " & ~" + Grouped(taken);
    if (!given.empty())
        next = Grouped(next) + " | " + Grouped(given);
    Out << "        return " << next << ";\n"
        << "    }\n"
        << "};\n\n";
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: rule_step_generator OUTPUT\n";
        return 2;
    }
    std::ofstream out(argv[1]);
    out << "// Written by rule_step_generator (RuleStepGenerator.cpp); not to be edited.\n\n";
    int index = 0;
    std::string list;
    for (const char* name : NamedRules) {
        const TLifeRule rule = TLifeRule::Parse(name);
        if (TRuleCircuit(rule).Counted()) {
            std::cerr << "rule_step_generator: " << name << " is a rule of counts\n";
            return 1;
        }
        WriteRule(out, index, rule);
        list += (index > 0 ? ", TGeneratedRule" : "TGeneratedRule") + std::to_string(index);
        ++index;
    }
    out << "using TGeneratedRules = std::tuple<" << list << ">;\n";
    out.close();
    if (!out) {
        std::cerr << "rule_step_generator: cannot write " << argv[1] << "\n";
        return 1;
    }
    return 0;
}
