#pragma once
// The small arithmetic expressions in which parameter scalings are written: decimal numbers,
// one variable, + - * /, unary minus and parentheses. The same text is valid JavaScript with the
// same meaning, so it goes into the generated conversion script unchanged; the builder evaluates
// it here to check the data's worked examples.
#include <string>

namespace refdb {

// Evaluates the expression with the variable set to value. Throws std::runtime_error naming the
// problem (unknown character, another variable, unbalanced parentheses, division by zero).
double EvaluateExpression(const std::string &expression, char variable, double value);

} // namespace refdb
