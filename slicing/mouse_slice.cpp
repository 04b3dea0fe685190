/*
 * Carries a world-space plane through the tagged objects: SliceObjects converts it to each
 * object's local space, SliceObject cuts there and writes the halves into engine meshes, and
 * SeparateMeshes shifts both groups once the loop is over. One cutter serves all objects, and its
 * results last only until its next cut, so both halves must be stored before the next object is
 * handled.
 */
#include "slicing/mouse_slice.h"

#include <stdexcept>
#include <string>

#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/render/mesh_filter.h"
#include "slicing/cutter_log.h"
#include "slicing/vector_rules.h"

namespace slicing {

void MouseSlice::Awake() {
  if (!meshCutter_) meshCutter_ = std::make_unique<MeshCutter>(256);
}

// Builds the cutter on demand, so a cut also works before Awake has run or on a copied component,
// which starts without one.
MeshCutter& MouseSlice::meshCutter() {
  if (!meshCutter_) meshCutter_ = std::make_unique<MeshCutter>(256);
  return *meshCutter_;
}

SliceResult MouseSlice::SliceObjects(const glm::vec3& point, const glm::vec3& normal) {
  SliceResult result;
  std::vector<engine::ObjectRef> positives, negatives;
  bool cutAny = false;
  for (engine::GameObject* obj : world().FindGameObjectsWithTag("Sliceable")) {
    const engine::Transform& t = obj->transform();
    // A world normal n meets a local point x as dot(n, M * x) = dot(transpose(M) * n, x), hence
    // the transpose and no inverse. With x scaled by 2, (1, 1, 0) becomes (2, 1, 0) before
    // normalising. The fourth component only picks up the translation and is dropped.
    const glm::vec4 turned = glm::transpose(t.localToWorldMatrix()) * glm::vec4(normal, 0.0f);
    const glm::vec3 localNormal = Normalize(glm::vec3(turned));
    const glm::vec3 localPoint = t.InverseTransformPoint(point);
    slicePlane_ = Plane::FromNormalAndPoint(localNormal, localPoint);
    if (SliceObject(slicePlane_, *obj, positives, negatives)) cutAny = true;
  }
  if (cutAny) SeparateMeshes(positives, negatives, normal);
  // Both lists are returned even when empty, so elements 0 and 1 exist for any call.
  result.push_back(std::move(positives));
  result.push_back(std::move(negatives));
  return result;
}

namespace {
engine::Mesh& OwnMesh(engine::GameObject& obj) {
  auto* filter = obj.GetComponent<engine::MeshFilter>();
  if (!filter) throw std::runtime_error("MouseSlice: '" + obj.name() + "' is tagged Sliceable but has no MeshFilter");
  const auto& mesh = filter->mesh();
  if (!mesh) throw std::runtime_error("MouseSlice: the MeshFilter of '" + obj.name() + "' has no mesh");
  return *mesh;
}
}  // namespace

bool MouseSlice::SliceObject(const Plane& slicePlane, engine::GameObject& obj,
                             std::vector<engine::ObjectRef>& positiveObjects,
                             std::vector<engine::ObjectRef>& negativeObjects) {
  engine::Mesh& mesh = OwnMesh(obj);
  MeshCutter& cutter = meshCutter();
  // On false no triangle was split, so the first vertex stands for the whole object; a distance of
  // exactly 0 counts as positive.
  if (cutter.SliceMesh(mesh, slicePlane)) {
    const float pa = cutter.PositiveMesh().surfacearea;
    const float na = cutter.NegativeMesh().surfacearea;
    const bool positiveBigger = pa > na;
    biggerMesh_ = positiveBigger ? &cutter.PositiveMesh() : &cutter.NegativeMesh();
    smallerMesh_ = positiveBigger ? &cutter.NegativeMesh() : &cutter.PositiveMesh();

    engine::Transform* container = ObjectContainer ? &ObjectContainer->transform() : nullptr;
    engine::GameObject* copy = world().Instantiate(obj, container);
    copy->transform().SetPositionAndRotation(obj.transform().position(), obj.transform().rotation());
    // The copy needs a mesh separate from the source's, or the second ReplaceMesh would overwrite
    // the first half.
    engine::Mesh& copyMesh = OwnMesh(*copy);

    ReplaceMesh(mesh, *biggerMesh_);
    ReplaceMesh(copyMesh, *smallerMesh_);
    if (positiveBigger) {
      positiveObjects.emplace_back(&obj);
      negativeObjects.emplace_back(copy);
    } else {
      negativeObjects.emplace_back(&obj);
      positiveObjects.emplace_back(copy);
    }
    return true;
  }
  (slicePlane.GetDistanceToPoint(cutter.GetFirstVertex()) >= 0.0f ? positiveObjects : negativeObjects).emplace_back(&obj);
  return false;
}

void MouseSlice::ReplaceMesh(engine::Mesh& mesh, const TempMesh& tempMesh) {
  // Clearing first keeps old indices from pointing past a shorter vertex list; tangents come last
  // because they derive from the normals and texture coordinates.
  mesh.Clear();
  mesh.SetVertices(tempMesh.vertices.span());
  mesh.SetTriangles(tempMesh.triangles.span(), 0);
  mesh.SetNormals(tempMesh.normals.span());
  mesh.SetUVs(tempMesh.uvs.span());
  mesh.RecalculateTangents();
}

void MouseSlice::SeparateMeshes(const std::vector<engine::ObjectRef>& positives,
                                const std::vector<engine::ObjectRef>& negatives,
                                const glm::vec3& worldPlaneNormal) const {
  // With separation 0.5 and normal (0, 1, 0), positives rise 0.5 and negatives sink 0.5, opening a
  // gap of 1. Empty references are skipped.
  const glm::vec3 offset = worldPlaneNormal * separation;
  for (const auto& obj : positives)
    if (obj) obj->transform().SetPosition(obj->transform().position() + offset);
  for (const auto& obj : negatives)
    if (obj) obj->transform().SetPosition(obj->transform().position() - offset);
}

void RegisterSlicingTypes(engine::TypeRegistry& registry) {
  registry.Register<MouseSlice>("MouseSlice")
      .Field("ObjectContainer", &MouseSlice::ObjectContainer)
      .Field("separation", &MouseSlice::separation);
  SetLogSink([](std::string_view line) { engine::Log(line); });
}

}  // namespace slicing
