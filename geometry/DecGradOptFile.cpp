// The optimizer's parameter file: plain text read token by token. A token
// containing "/*" opens a comment that ends with the first token containing
// "*/"; a token containing a key is followed by its value(s); anything else is
// ignored.
#include "geometry/DecGradOpt.h"

#include <fstream>
#include <string>

namespace {

bool Contains(const std::string& token, const char* text)
{
    return token.find(text) != std::string::npos;
}

// Reads count values into target (created with count zeros when empty),
// storing each as soon as it is read.
template <typename Stored, typename Read>
bool ReadArray(std::ifstream& in, std::vector<Stored>& target, int count)
{
    if (target.size() != std::size_t(count))
        target.assign(std::size_t(count), Stored(0));
    for (int i = 0; i < count; ++i) {
        Read value{};
        if (!(in >> value))
            return false;
        target[std::size_t(i)] = Stored(value);
    }
    return true;
}

} // namespace

int CDecGradOpt::ReadParamFile(const char* path)
{
    std::ifstream in(path ? path : "");
    if (!in.is_open())
        return FileCannotOpen;

    std::string token;
    while (in >> token) {
        if (Contains(token, "/*")) {
            if (Contains(token, "*/"))
                continue;
            bool closed = false;
            while (!closed && in >> token)
                closed = Contains(token, "*/");
            if (!closed)
                return FileBadStructure;
            continue;
        }

        if (Contains(token, "nParameter:")) {
            int count = 0;
            if (!(in >> count))
                return FileBadValue;
            if (m_allocated) {
                if (count != m_n)
                    return FileBadStructure;
                continue;
            }
            // A count is checked before anything is allocated for it.
            if (count < 0 || count > kMaxParameters)
                return FileBadValue;
            SetParameterCount(count);
            continue;
        }
        // Values go through a local: a failed read must not zero the setting.
        if (Contains(token, "MaxRuns:")) {
            int runs = 0;
            if (!(in >> runs))
                return FileBadValue;
            m_maxRuns = runs;
            continue;
        }
        if (Contains(token, "MinDeltaChi:")) {
            double delta = 0.0;
            if (!(in >> delta))
                return FileBadValue;
            m_minDeltaChi = delta;
            continue;
        }
        if (Contains(token, "UseHalfDeriv:")) {
            int half = 0;
            if (!(in >> half))
                return FileBadValue;
            m_useHalfDeriv = half != 0;
            continue;
        }

        std::vector<double>* doubles = nullptr;
        std::vector<std::int16_t>* ints = nullptr;
        if (Contains(token, "StepFactor:"))
            doubles = &m_stepFactor;
        else if (Contains(token, "StepDivisor:"))
            doubles = &m_stepDivisor;
        else if (Contains(token, "MinStep:"))
            doubles = &m_minStep;
        else if (Contains(token, "MaxStep:"))
            doubles = &m_maxStep;
        else if (Contains(token, "IncludeOpt:"))
            ints = &m_includeOpt;
        else if (Contains(token, "DerivStep:"))
            doubles = &m_derivStep;
        else
            continue;

        if (m_n == 0)
            return FileNoParameterCount;
        const bool read = doubles ? ReadArray<double, double>(in, *doubles, m_n)
                                  : ReadArray<std::int16_t, int>(in, *ints, m_n);
        if (!read)
            return FileBadValue;
    }
    return FileOk;
}
