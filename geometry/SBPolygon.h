// Open chains of vertices in a plane whose edges are straight or circular
// arcs: each vertex carries the bulge of the edge that leaves it.
#pragma once
#include <vector>

#include "geometry/SBEbene.h"
#include "geometry/SBKreisbogen.h"

class CSBPolygon : public CSBEbene {
 public:
  CSBPolygon();
  CSBPolygon(const CSBPolygon& other);
  explicit CSBPolygon(const CSBEbene& plane);
  CSBPolygon(const CSBPunkt& p1, const CSBPunkt& p2, const CSBPunkt& p3);
  CSBPolygon(const CSBPunkt& origin, const CSBVektor& u, const CSBVektor& v);
  CSBPolygon(int code, const CSBPunkt& point);
  ~CSBPolygon() override = default;

  CSBPolygon& operator=(const CSBPolygon& other);

  int GetEdgeCount() const;
  // The arc of edge i, running in its own frame from the edge's end vertex
  // to its start vertex.
  int GetEdgeArc(int i, CSBKreisbogen& arc) const;
  // Positive radius: clockwise arc, negative: counter-clockwise; always the
  // shorter arc over the chord.
  int SetEdgeRadius(int i, double radius);
  double GetEdgeLength(int i) const;
  // The global point at the fraction f of edge i, measured from its start.
  int GetEdgePoint(int i, double f, CSBPunkt& p) const;
  // 9 for an arc edge, 5 for a straight one, 0 for no edge.
  int GetEdgeType(int i) const;
  // Appends the chain as global points, arcs split into chords; returns
  // the number appended.
  int GetDrawingPoints(std::vector<CSBPunkt>& out, int segments) const;
  int GetNearestEdge(const CSBPunkt& p, CSBGerade& out) const;
  int GetExtension(const CSBGerade& seg, int forward, CSBGerade& out) const;

  // In plane coordinates; the value of vertex i is the bulge of edge i.
  std::vector<CSBDPunkt> m_Vertices;

 protected:
  bool ReadFrom(pile::geo::Source& src) override;
  void AppendTo(std::string& bytes) const override;

 private:
  bool IsEdge(int i) const;
  bool IsArcEdge(int i) const;
  CSBPunkt LocalVertex(int i) const;
};
