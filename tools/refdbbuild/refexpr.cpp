/*
 * Evaluates a scaling by recursive descent: Sum calls Product, Product calls Unary, Unary calls
 * Primary, and Primary goes back to Sum for a parenthesis, so tighter operators are worked out
 * first. The methods share one read position, m_pos, which only moves forward, and compute values
 * while reading, with no tree built. Errors leave as exceptions through Fail. With x = 100,
 * "x*1.8+32" becomes 180 in Product and 212 in Sum.
 */
#include "refexpr.h"

#include <cctype>
#include <cstdlib>
#include <stdexcept>

namespace refdb {

namespace {

class Parser {
public:
    Parser(const std::string &text, char variable, double value)
        : m_text(text), m_variable(variable), m_value(value)
    {
    }

    double Run()
    {
        double result = Sum();
        // Sum stops at the first character it cannot use, so leftovers are rejected here: "2x"
        // reads 2 and fails at 'x', as there is no implied multiplication.
        SkipBlanks();
        if (m_pos != m_text.size())
            Fail("unexpected '" + std::string(1, m_text[m_pos]) + "'");
        return result;
    }

private:
    [[noreturn]] void Fail(const std::string &what) const
    {
        throw std::runtime_error("expression \"" + m_text + "\": " + what);
    }

    void SkipBlanks()
    {
        while (m_pos < m_text.size() && (m_text[m_pos] == ' ' || m_text[m_pos] == '\t'))
            ++m_pos;
    }

    // Consumes c if it is the next non-blank character; otherwise passes only blanks, so callers
    // can try one operator after another.
    bool Accept(char c)
    {
        SkipBlanks();
        if (m_pos < m_text.size() && m_text[m_pos] == c) {
            ++m_pos;
            return true;
        }
        return false;
    }

    double Sum()
    {
        double v = Product();
        // The loop groups from the left: 10-4-3 is 6-3 = 3.
        for (;;) {
            if (Accept('+'))
                v += Product();
            else if (Accept('-'))
                v -= Product();
            else
                return v;
        }
    }

    double Product()
    {
        double v = Unary();
        for (;;) {
            if (Accept('*')) {
                v *= Unary();
            } else if (Accept('/')) {
                double d = Unary();
                // Floating-point division would yield infinity or NaN instead of an error.
                if (d == 0)
                    Fail("division by zero");
                v /= d;
            } else {
                return v;
            }
        }
    }

    double Unary()
    {
        if (Accept('-'))
            return -Unary();
        return Primary();
    }

    double Primary()
    {
        SkipBlanks();
        if (m_pos >= m_text.size())
            Fail("ends too early");
        if (Accept('(')) {
            double v = Sum();
            if (!Accept(')'))
                Fail("missing ')'");
            return v;
        }
        char c = m_text[m_pos];
        if (std::isdigit(static_cast<unsigned char>(c)) || c == '.') {
            size_t start = m_pos;
            while (m_pos < m_text.size() &&
                   (std::isdigit(static_cast<unsigned char>(m_text[m_pos])) || m_text[m_pos] == '.'))
                ++m_pos;
            std::string number = m_text.substr(start, m_pos - start);
            char *end = nullptr;
            // The scan above takes any run of digits and dots; strtod stopping early exposes
            // "1.2.3" or a lone dot.
            double v = std::strtod(number.c_str(), &end);
            if (*end != '\0')
                Fail("bad number \"" + number + "\"");
            return v;
        }
        if (c == m_variable) {
            ++m_pos;
            if (m_pos < m_text.size() && std::isalnum(static_cast<unsigned char>(m_text[m_pos])))
                Fail("unknown name");
            return m_value;
        }
        Fail("unexpected '" + std::string(1, c) + "' (only numbers, '" + std::string(1, m_variable) +
             "', + - * / and parentheses)");
    }

    // Held by reference, so the text must outlive the parser.
    const std::string &m_text;
    char m_variable;
    double m_value;
    size_t m_pos = 0;
};

} // namespace

double EvaluateExpression(const std::string &expression, char variable, double value)
{
    return Parser(expression, variable, value).Run();
}

} // namespace refdb
