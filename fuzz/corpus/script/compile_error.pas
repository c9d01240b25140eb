// A compile error names what was expected and where the construct opened.
begin
  if True then
    WriteLn('x')
// error: 6:1 Очікується «;» або кінець «begin» з рядка 2, а знайдено кінець тексту
