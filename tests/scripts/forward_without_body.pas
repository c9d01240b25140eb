// A routine declared forward and never defined is named where it was declared.
procedure Later(n: Integer); forward;
// error: 2:11 Підпрограму «Later» оголошено наперед, але не визначено
begin
  Later(1);
end.
