var i: Integer;
begin
  try
    while True do i := i + 1;
  except
  end;
// error: 4:5 Сценарій виконується занадто довго
end.
