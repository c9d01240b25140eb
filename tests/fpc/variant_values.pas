program VariantValues;
// A fresh variant is unassigned, not Null; Null and Unassigned read differently.
uses SysUtils, Variants;
var
  v, w: Variant;
  list: array of Variant;

begin
  WriteLn(VarIsEmpty(v), ' ', VarIsNull(v), ' [', VarToStr(v), ']');
  w := Null;
  WriteLn(VarIsEmpty(w), ' ', VarIsNull(w), ' ', VarToStrDef(w, 'немає'), ' [', VarToStrDef(v, 'немає'), ']');
  v := 12;
  WriteLn(VarIsEmpty(v), ' ', VarToStrDef(v, '-'), ' ', v + 1);
  v := Unassigned;
  WriteLn(VarIsEmpty(v));
  SetLength(list, 2);
  WriteLn(VarIsEmpty(list[1]), ' ', VarIsNull(list[1]));
  list[0] := 'текст';
  WriteLn(VarToStrDef(list[0], '?'), ' ', VarIsEmpty(list[0]));
end.
