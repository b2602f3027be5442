#pragma once
// CSkeletonGraph: a small weighted graph of skeleton branches between tips.
// Its diameter (the longest of the shortest paths between skeleton ends) is
// the skeleton length, the sum of its edges the total skeleton length.

#include <map>
#include <utility>
#include <vector>

class CSkeletonGraph {
public:
    // Adds the undirected edge a-b (creating the nodes); distances become
    // invalid.
    void AddEdge(int a, int b, double weight);
    // Dijkstra's shortest paths from source over the non-negative weights.
    void ComputeDistances(int source);
    // The node farthest from the current source (distances computed when
    // not valid). Nodes the source cannot reach are left out; node 0 when
    // no node is farther than 0.
    int FindFarthest();
    // The largest distance from any end of the skeleton (node of degree 1)
    // to the node farthest from it, with its two ends; 0.0 without ends.
    double GetDiameter(int* from, int* to);
    // Half the sum of all adjacency weights (each edge is listed twice).
    double GetTotalLength() const;

    // Distance of a node from the current source (+infinity when not
    // reached); only after ComputeDistances.
    double GetDistance(int node) const;
    int GetDegree(int node) const;

private:
    // FindFarthest with the distance of the node found (0.0 when none).
    int FindFarthest(double& distance);

    std::map<int, std::vector<std::pair<int, double>>> m_Adjacency;
    std::map<int, double> m_Distances;
    int m_nSource = 0;
    bool m_bValid = false;
};
