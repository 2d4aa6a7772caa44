#pragma once
// The calculator's state and what each key does, apart from the window: decimal entry on the
// display text, four arithmetic operators chained left to right, the binary operators that "="
// completes, the unary functions (degrees for the trigonometric ones, with Inv and Hyp), pi and
// one memory register. The display text is the master copy of the value; numbers are shown and
// read in C form ('.' in every language).
#include "base/text/pstring.h"

// What the engine needs of its window.
class CalcControls
{
public:
    virtual ~CalcControls() = default;
    virtual PString GetDisplayText() const = 0;
    virtual void SetDisplayText(const PString &text) = 0;
    virtual bool IsInverseChecked() const = 0;
    virtual bool IsHyperbolicChecked() const = 0;
    // Sets the boxes without raising their events.
    virtual void SetChecks(bool inverse, bool hyperbolic) = 0;
    virtual void FocusDisplay() = 0;
};

enum class CalcKey
{
    Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
    Point, Backspace, Clear, AllClear,
    Add, Subtract, Multiply, Divide,
    Power, NthRoot, Mod, And, Or, Xor,
    Equals,
    Sin, Cos, Tan, Log, Ln, Factorial, Square, Cube, SquareRoot, Reciprocal, Negate, Complement,
    Pi, MemoryStore, MemoryAdd, MemoryRecall, MemoryClear,
    Inverse, Hyperbolic,
};

class CalcEngine
{
public:
    enum class Operator { None, Add, Subtract, Multiply, Divide, Power, Root, Or, And, Xor, Mod };

    explicit CalcEngine(CalcControls &controls) : m_controls(controls) {}

    void Press(CalcKey key);

    // read: the flags from the boxes, then the value from the display; else the other way.
    void SyncWithControls(bool read);
    void EnterChar(char16_t c);
    void Evaluate();

    double GetValue() const { return m_value; }
    double GetMemory() const { return m_memory; }

    // The pure functions behind the keys (exposed for their table test).
    static double Apply(Operator op, double y, double x);
    static double Factorial(double x);
    static double Complement(double x);
    static double Trigonometric(CalcKey key, double x, bool inverse, bool hyperbolic);

private:
    void Arithmetic(Operator op);
    void SetBinary(Operator op);
    void Unary(double (*function)(double), bool focus);
    void EndEntry();

    CalcControls &m_controls;
    double m_value = 0;
    double m_operand = 0;
    Operator m_pendingOperator = Operator::None;
    bool m_operationPending = false;
    bool m_entering = false;
    bool m_pointEntered = false;
    double m_memory = 0;
    bool m_inverse = false;
    bool m_hyperbolic = false;
};
