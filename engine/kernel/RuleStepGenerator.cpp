// Writes the steps of the named rules of shapes as code: each rule's circuit
// (RuleCircuit.h) unrolled into one expression per node, so that the
// compiler keeps the values in registers and folds what it can, where the
// circuit step otherwise walks the nodes through memory. The build runs it
// and LifeFastKernel.cpp includes what it writes.
// usage: rule_step_generator OUTPUT
#include "LifeRuleTable.h"
#include "RuleCircuit.h"

#include <fstream>
#include <iostream>
#include <string>

namespace {

// The rules of shapes the window offers by name.
constexpr const char* NamedRules[] = {"B2-a/S12", "B3/S23-a", "B2e3i/S23"};

std::string ValueName(uint8_t Value) {
    return Value == 0 ? "TBits{}" : Value == 1 ? "~TBits{}" : "v" + std::to_string(Value);
}

// Node's value, Low where its input is dead and High where it lives, with
// the constant cases folded.
std::string NodeExpression(const TRuleNode& Node) {
    const std::string input = "In[" + std::to_string(Node.Cell) + "]";
    const std::string high = ValueName(Node.High);
    const std::string low = ValueName(Node.Low);
    if (Node.Low == 0 && Node.High == 1)
        return input;
    if (Node.Low == 1 && Node.High == 0)
        return "~" + input;
    if (Node.Low == 0)
        return input + " & " + high;
    if (Node.High == 0)
        return "~" + input + " & " + low;
    if (Node.Low == 1)
        return "~" + input + " | " + high;
    if (Node.High == 1)
        return input + " | " + low;
    return low + " ^ (" + input + " & (" + high + " ^ " + low + "))";
}

void WriteRule(std::ostream& Out, int Index, const TLifeRule& Rule) {
    const TRuleCircuit circuit(Rule);
    Out << "// " << Rule.Name() << ": " << circuit.Nodes().size() << " nodes.\n"
        << "struct TGeneratedRule" << Index << " {\n"
        << "    static constexpr const char* Name = \"" << Rule.Name() << "\";\n"
        << "    template <typename TBits>\n"
        << "    [[gnu::always_inline]] static inline TBits Evaluate(const TBits* In) {\n";
    uint8_t value = 2;
    for (const TRuleNode& node : circuit.Nodes())
        Out << "        const TBits v" << static_cast<int>(value++) << " = " << NodeExpression(node)
            << ";\n";
    Out << "        return " << ValueName(circuit.Output()) << ";\n"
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
