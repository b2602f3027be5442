/*
 * Keeps an undirected graph as adjacency lists and answers length questions with shortest paths
 * from one current source. Distances are cached together with that source; adding an edge makes
 * the cache invalid, and the farthest-node search recomputes it when needed. The diameter search
 * replaces the source as it goes, so the distances left behind belong to the last end it tried.
 */
#include "analysis/engine/SkeletonGraph.h"

#include <cmath>
#include <limits>
#include <set>

void CSkeletonGraph::AddEdge(int a, int b, double weight)
{
    m_Adjacency[a].emplace_back(b, weight);
    m_Adjacency[b].emplace_back(a, weight);
    m_bValid = false;
}

void CSkeletonGraph::ComputeDistances(int source)
{
    const double inf = std::numeric_limits<double>::infinity();
    m_nSource = source;
    m_Distances.clear();
    for (const auto& [node, edges] : m_Adjacency)
        m_Distances[node] = inf;
    m_Distances[source] = 0.0;
    std::set<std::pair<double, int>> open{{0.0, source}};
    while (!open.empty()) {
        const auto [d, node] = *open.begin();
        open.erase(open.begin());
        const auto it = m_Adjacency.find(node);
        if (it == m_Adjacency.end())
            continue;
        for (const auto& [target, weight] : it->second) {
            const double nd = d + weight;
            double& current = m_Distances[target];
            if (nd < current) {
                // The set is ordered by distance, so the old entry must go while its key is still
                // known; changing current first would leave it behind.
                open.erase({current, target});
                current = nd;
                open.insert({nd, target});
            }
        }
    }
    m_bValid = true;
}

int CSkeletonGraph::FindFarthest()
{
    double distance = 0.0;
    return FindFarthest(distance);
}

int CSkeletonGraph::FindFarthest(double& best)
{
    if (!m_bValid)
        ComputeDistances(m_nSource);
    int farthest = 0;
    best = 0.0;
    for (const auto& [node, d] : m_Distances) {
        // An unreachable node is no path end: its infinite distance would
        // become the diameter.
        if (!std::isfinite(d))
            continue;
        // The strict test gives a tie to the lowest node number.
        if (d > best) {
            best = d;
            farthest = node;
        }
    }
    return farthest;
}

// With edges 1-2 of weight 3 and 2-3 of weight 4, the ends are 1 and 3; node 1 gives 7 first, so
// from is 1 and to is 3. A closed ring has no end and gives 0.0, leaving from and to untouched.
double CSkeletonGraph::GetDiameter(int* from, int* to)
{
    double best = 0.0;
    for (const auto& [node, edges] : m_Adjacency) {
        if (edges.size() != 1)
            continue;
        ComputeDistances(node);
        double d = 0.0;
        const int far = FindFarthest(d);
        if (d > best) {
            best = d;
            if (from)
                *from = node;
            if (to)
                *to = far;
        }
    }
    return best;
}

double CSkeletonGraph::GetTotalLength() const
{
    double sum = 0.0;
    for (const auto& [node, edges] : m_Adjacency) {
        for (const auto& [target, weight] : edges)
            sum += weight;
    }
    return sum / 2.0;
}

double CSkeletonGraph::GetDistance(int node) const
{
    const auto it = m_Distances.find(node);
    return it == m_Distances.end() ? std::numeric_limits<double>::infinity() : it->second;
}

int CSkeletonGraph::GetDegree(int node) const
{
    const auto it = m_Adjacency.find(node);
    return it == m_Adjacency.end() ? 0 : int(it->second.size());
}
