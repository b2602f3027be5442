#pragma once
// Minimises a scalar cost ("chi") over n real parameters by descending the
// numerical gradient. Each parameter has its own step factor (learnt in a
// first pass), a step scale that shrinks when the parameter overshoots its
// minimum and grows while it keeps its direction, and linear interpolation
// back to the zero of its derivative. Moves that make chi much worse are
// taken back.
//
// The owner sets the parameter vector (which it keeps owning), the cost
// function and its user value, the parameter count and the settings, then
// calls Optimize. Settings may also come from a parameter file.

#include <cstdint>
#include <vector>

class CDecGradOpt {
public:
    // chi = f(parameters, n, user value)
    using CostFunction = double (*)(double* parameters, int n, void* user);

    // Results of Optimize (0 is never returned).
    enum StopCode {
        StopMinDeltaChi = 21, // the chi change of the last move is below MinDeltaChi
        StopMinStep = 22,     // every parameter's last step is below its MinStep
        StopMaxRuns = 23,     // MaxRuns reached
        StopChiRose = 24,     // chi rose (only with the rise check on)
        StopNotReady = 25,    // parameters, settings arrays or cost function missing, or
                              // no stop rule that can ever fire (MaxRuns 0, MinDeltaChi 0
                              // and no positive MinStep for every parameter)
    };
    // Results of ReadParamFile.
    enum ParamFileResult {
        FileOk = 0,            // read to the end
        FileCannotOpen = 1,
        FileNoParameterCount = 2, // an array key came before a parameter count
        FileBadValue = 3,         // a value that cannot be read (or a count out of range)
        FileBadStructure = 5,     // a different parameter count, or an unclosed comment
    };
    // The largest parameter count a parameter file may ask for.
    static constexpr int kMaxParameters = 10000;

    CDecGradOpt() = default;

    // Allocates the working arrays (all zero) for n parameters and forgets
    // every settings array: StepFactor, DerivStep and IncludeOpt must be given
    // afterwards (by the owner or a parameter file) before Optimize runs.
    void SetParameterCount(int n);
    int GetParameterCount() const { return m_n; }
    bool IsAllocated() const { return m_allocated; }

    void SetParameters(double* parameters) { m_parameters = parameters; }
    double* GetParameters() const { return m_parameters; }
    void SetCostFunction(CostFunction f, void* user)
    {
        m_cost = f;
        m_user = user;
    }

    // Runs the optimisation; the parameters hold the result, GetChi its cost.
    int Optimize();

    // Reads settings from a parameter file (see ParamFileResult). Values read
    // before an error stay set.
    int ReadParamFile(const char* path);

    // Settings. The per-parameter arrays are empty until given and must then
    // hold n values; the optional ones stay empty when absent.
    std::vector<double>& StepFactor() { return m_stepFactor; }
    std::vector<double>& DerivStep() { return m_derivStep; }
    std::vector<std::int16_t>& IncludeOpt() { return m_includeOpt; }
    std::vector<double>& StepDivisor() { return m_stepDivisor; }
    std::vector<double>& MinStep() { return m_minStep; }
    std::vector<double>& MaxStep() { return m_maxStep; }
    int MaxRuns() const { return m_maxRuns; }
    void SetMaxRuns(int runs) { m_maxRuns = runs; }
    double MinDeltaChi() const { return m_minDeltaChi; }
    void SetMinDeltaChi(double d) { m_minDeltaChi = d; }
    bool UseHalfDeriv() const { return m_useHalfDeriv; }
    void SetUseHalfDeriv(bool half) { m_useHalfDeriv = half; }
    void SetRiseCheck(bool on) { m_riseCheck = on; }

    // State of the last optimisation.
    double GetChi() const { return m_chi; }
    double GetBestChi() const { return m_bestChi; }
    int GetRunCount() const { return m_runs; }
    const std::vector<double>& GetStep() const { return m_step; }
    const std::vector<double>& GetScale() const { return m_scale; }
    const std::vector<double>& GetGradient() const { return m_gradient; }

private:
    bool IsReady() const;
    // At least one stop rule can fire: otherwise Optimize would never return.
    bool CanStop() const;
    bool Included(int i) const { return m_includeOpt[i] != 0; }
    double Evaluate();
    void ComputeGradients();
    void ComputeSteps();
    void ApplySteps();
    void CheckDirections();
    void CheckBadMove();
    int CheckStop() const;
    void FirstPass();
    // The factor a scale is divided by on overshoot (and multiplied by on growth).
    double Divisor(int i) const;

    std::vector<double> m_gradient;
    std::vector<double> m_oldGradient;
    std::vector<double> m_step;
    std::vector<double> m_scale;
    std::vector<std::int16_t> m_cut;
    std::vector<std::uint16_t> m_counter;
    double* m_parameters = nullptr;
    double m_bestChi = 1.7976931348623157e308;
    double m_previousChi = 0.0;
    double m_chi = 0.0;
    bool m_allocated = false;
    bool m_totalBadMove = false;
    bool m_riseCheck = false;

    std::vector<double> m_minStep;
    double m_minDeltaChi = 0.0;
    int m_maxRuns = 0;
    std::vector<double> m_derivStep;
    std::vector<double> m_stepFactor;
    std::vector<double> m_stepDivisor;
    std::vector<double> m_maxStep;
    std::vector<std::int16_t> m_includeOpt;
    bool m_useHalfDeriv = false;
    double m_badMoveFactor = 2.0;
    int m_n = 0;
    CostFunction m_cost = nullptr;
    void* m_user = nullptr;
    int m_runs = 0;
};
